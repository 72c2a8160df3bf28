// Image::decodeUntrusted: pictures from outside, decoded within bounds. libpng's simplified
// reader gives the size from the header before any pixel is decoded; JPEG is in
// ImageUntrustedJpeg.cpp.
#include "engine/render/Image.h"

#include "engine/render/ImageImpl.h"

#include <png.h>

namespace engine {

bool withinBounds(std::uint64_t w, std::uint64_t h, const UntrustedLimits& limits) {
    const auto side = static_cast<std::uint64_t>(limits.maxSide);
    return w >= 1 && h >= 1 && w <= side && h <= side && w * h <= static_cast<std::uint64_t>(limits.maxPixels);
}

SDL_Surface* newRgbaSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

namespace {

bool isPng(const std::string& b) {
    return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.data()), 0, 8) == 0;
}
bool isJpeg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }

SDL_Surface* decodePng(const std::string& bytes, const UntrustedLimits& limits, const char*& refusal) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        refusal = "not a readable PNG";
        return nullptr;
    }
    if (!withinBounds(image.width, image.height, limits)) {
        png_image_free(&image);
        refusal = "larger than allowed";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = newRgbaSurface(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!s) {
        png_image_free(&image);
        refusal = "no memory for its pixels";
        return nullptr;
    }
    // For 8-bit RGBA a row's stride in components is its pitch in bytes.
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_FreeSurface(s);
        refusal = "not a readable PNG";
        return nullptr;
    }
    return s;
}

} // namespace

std::shared_ptr<Image> Image::decodeUntrusted(const std::string& bytes, const UntrustedLimits& limits,
                                              std::string* refusal, const std::atomic<bool>* cancel) {
    const char* why = "neither PNG nor JPEG";
    SDL_Surface* s = nullptr;
    if (bytes.size() > limits.maxBytes) {
        why = "a larger file than allowed";
    } else if (isPng(bytes)) {
        s = decodePng(bytes, limits, why);
    } else if (isJpeg(bytes)) {
        s = decodeUntrustedJpeg(bytes, limits, cancel, why);
    }
    if (!s) {
        if (refusal) *refusal = why;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = s;
    return std::make_shared<Image>(std::move(impl));
}

} // namespace engine
