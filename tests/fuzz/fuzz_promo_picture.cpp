// Feeds arbitrary bytes as a downloaded promotion picture: decoding answers a picture within
// the bounds or nothing with a reason, never a crash, a huge allocation or an endless decode.
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::UntrustedLimits limits;
    std::string refusal;
    const auto img = engine::Image::decodeUntrusted(std::string(reinterpret_cast<const char*>(data), size), limits, &refusal);
    if (img && (img->width() <= 0 || img->height() <= 0 || img->width() > limits.maxSide ||
                img->height() > limits.maxSide ||
                std::int64_t{img->width()} * img->height() > limits.maxPixels))
        std::abort();
    if (!img && refusal.empty()) std::abort();
    return 0;
}
