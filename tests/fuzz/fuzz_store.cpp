// Feeds arbitrary bytes to the store-file parser. Whatever it accepts must come back
// unchanged through the writer's format.
#include "engine/platform/KeyValueStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::KeyValueStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, KeyValueStore::Value> values;
    if (!KeyValueStore::parse(text, values)) return 0;

    std::map<std::string, KeyValueStore::Value> again;
    if (!KeyValueStore::parse(KeyValueStore::serialize(values), again) || again != values) {
        std::abort();
    }
    return 0;
}
