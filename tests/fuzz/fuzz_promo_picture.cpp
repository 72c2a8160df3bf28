// Feeds arbitrary bytes as a downloaded promotion picture: decoding answers a picture of a
// size within the bound or nothing, never a crash or a huge allocation.
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto img = engine::Image::decodeUntrusted(std::string(reinterpret_cast<const char*>(data), size));
    if (img && (img->width() <= 0 || img->height() <= 0 || img->width() > 4096 || img->height() > 4096)) std::abort();
    return 0;
}
