// Feeds arbitrary bytes as a picture: decoding answers a picture within the bounds or nothing
// with a reason, never a crash, a huge allocation or an endless decode; and the size read from
// the header alone (as for the game's own files, decoded when first drawn) is the decoded size.
#include "engine/render/Image.h"
#include "engine/render/ImageImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::UntrustedLimits limits;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string refusal;
    const auto img = engine::Image::decodeUntrusted(bytes, limits, &refusal);
    if (img && (img->width() <= 0 || img->height() <= 0 || img->width() > limits.maxSide ||
                img->height() > limits.maxSide ||
                std::int64_t{img->width()} * img->height() > limits.maxPixels))
        std::abort();
    if (!img && refusal.empty()) std::abort();
    int w = 0, h = 0;
    const char* why = nullptr;
    const bool sized = engine::pictureSize(bytes, limits, w, h, why);
    if (!sized && !why) std::abort();
    if (img && (!sized || w != img->width() || h != img->height())) std::abort();
    return 0;
}
