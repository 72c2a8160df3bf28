// Feeds arbitrary bytes to the --script reader: it must answer commands or one error, never
// crash, and an error must leave no command behind.
#include "automation/Script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScriptParse parse = parseScript(text, "fuzz.txt");
    if (!parse.error.empty() && !parse.commands.empty()) std::abort();
    for (const ScriptCommand& c : parse.commands)
        for (const auto& row : c.rows)
            if (row.size() != static_cast<std::size_t>(kBoardColumns)) std::abort();
    return 0;
}
