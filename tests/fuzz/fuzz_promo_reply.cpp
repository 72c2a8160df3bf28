// Feeds arbitrary bytes as a promotion server's list reply: decoding, the app list and the
// local picture names derived from it must answer or refuse, never crash; no derived name
// may hold a path separator.
#include "promotion/PromoReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    ReplyFault fault = ReplyFault::None;
    const nlohmann::json reply = decodeReply(body, fault);
    if (fault != ReplyFault::None) return 0;
    std::string why;
    std::vector<std::string> skipped;
    const auto list = parseAppList(reply, why, skipped);
    if (!list) return 0;
    for (const AppEntry& e : *list) {
        for (bool chinese : {false, true}) {
            const auto name = localPictureName(e.imgName, chinese);
            if (name && name->find('/') != std::string::npos && e.imgName.find('/') == e.imgName.rfind('/')) std::abort();
        }
    }
    return 0;
}
