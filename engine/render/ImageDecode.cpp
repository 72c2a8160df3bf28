// The decoders of Image, for pictures from outside and the game's own files alike: only PNG
// or JPEG, within bounds. libpng's simplified reader gives the size from the header before any
// pixel is decoded; JPEG is in ImageDecodeJpeg.cpp.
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

// Reads a PNG's header into `image`; false (and `image` freed) when it is unreadable or too large.
bool beginPng(png_image& image, const std::string& bytes, const UntrustedLimits& limits, const char*& refusal) {
    image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        refusal = "not a readable PNG";
        return false;
    }
    if (!withinBounds(image.width, image.height, limits)) {
        png_image_free(&image);
        refusal = "larger than allowed";
        return false;
    }
    return true;
}

bool decodePngInto(const std::string& bytes, const UntrustedLimits& limits, int w, int h, const PixelTarget& target,
                   const char*& refusal) {
    png_image image;
    if (!beginPng(image, bytes, limits, refusal)) return false;
    if (image.width != static_cast<png_uint_32>(w) || image.height != static_cast<png_uint_32>(h)) {
        png_image_free(&image);
        refusal = "not of the size expected";
        return false;
    }
    image.format = target.format == SDL_PIXELFORMAT_BGRA32 ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    // For 8-bit pixels of four channels a row's stride in components is its pitch in bytes.
    if (!png_image_finish_read(&image, nullptr, target.pixels, target.pitch, nullptr)) {
        refusal = "not a readable PNG";
        return false;
    }
    return true;
}

// Whether the file is larger than the limits allow (checked before anything is read).
bool tooLarge(const std::string& bytes, const UntrustedLimits& limits, const char*& refusal) {
    if (bytes.size() <= limits.maxBytes) return false;
    refusal = "a larger file than allowed";
    return true;
}

} // namespace

bool pictureSize(const std::string& bytes, const UntrustedLimits& limits, int& w, int& h, const char*& refusal) {
    refusal = "neither PNG nor JPEG";
    if (tooLarge(bytes, limits, refusal)) return false;
    if (isJpeg(bytes)) return jpegSize(bytes, limits, w, h, refusal);
    png_image image;
    if (!isPng(bytes) || !beginPng(image, bytes, limits, refusal)) return false;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

bool decodableFormat(Uint32 format) { return format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32; }

bool decodePictureInto(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel,
                       int w, int h, const PixelTarget& target, const char*& refusal) {
    refusal = "neither PNG nor JPEG";
    if (tooLarge(bytes, limits, refusal)) return false;
    if (isPng(bytes)) return decodePngInto(bytes, limits, w, h, target, refusal);
    if (isJpeg(bytes)) return decodeJpegInto(bytes, limits, cancel, w, h, target, refusal);
    return false;
}

// The size comes from the header before the pixels are allocated.
SDL_Surface* decodePicture(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel,
                           const char*& refusal) {
    int w = 0, h = 0;
    if (!pictureSize(bytes, limits, w, h, refusal)) return nullptr;
    SDL_Surface* s = newRgbaSurface(w, h);
    if (!s) {
        refusal = "no memory for its pixels";
        return nullptr;
    }
    if (decodePictureInto(bytes, limits, cancel, w, h, {s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32}, refusal)) return s;
    SDL_FreeSurface(s);
    return nullptr;
}

std::shared_ptr<Image> Image::decodeUntrusted(const std::string& bytes, const UntrustedLimits& limits,
                                              std::string* refusal, const std::atomic<bool>* cancel) {
    const char* why = nullptr;
    SDL_Surface* s = decodePicture(bytes, limits, cancel, why);
    if (!s && refusal) *refusal = why;
    return imageFromSurface(s);
}

} // namespace engine
