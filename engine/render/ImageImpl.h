#pragma once
// The SDL side of Image, visible only inside the engine's SDL backends.
#include "engine/render/Image.h"

#include <SDL.h>

namespace engine {

// Where a decoder puts a picture's pixels: rows of `pitch` bytes from `pixels`, each pixel four
// bytes in `format`'s order, SDL_PIXELFORMAT_RGBA32 or SDL_PIXELFORMAT_BGRA32 (the layout of
// ARGB8888 textures on little-endian machines).
struct PixelTarget {
    void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
};
// Whether the decoders write in that format.
bool decodableFormat(Uint32 format);

struct Image::Impl {
    // Owned, always SDL_PIXELFORMAT_RGBA32; null while the pixels of a file's picture are let go.
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0;
    // A picture decoded from this file whenever its pixels are asked for; empty for pixels
    // held for good.
    std::string file;

    ~Impl() { releaseSurface(); }
    // The pixels, decoded from the file first if need be (all transparent where it no longer
    // decodes to this size).
    SDL_Surface* pixels();
    // Whether the pixels are a file's and are not held now: decodeInto() makes them.
    bool decodesFromFile() const { return !surface && !file.empty(); }
    // For a file's picture: decodes it into w x h pixels at `target` without keeping it (all
    // transparent where it no longer decodes to this size).
    void decodeInto(const PixelTarget& target) const;
    // Lets go of the pixels of a file's picture (the renderers do once their texture holds them).
    void releasePixels() {
        if (!file.empty()) releaseSurface();
    }

private:
    void releaseSurface() {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
};

// Wraps a surface (taking ownership), converting it to RGBA32; nullptr on failure.
std::shared_ptr<Image> imageFromSurface(SDL_Surface* s);

// The decoders, for pictures from outside and the game's own files alike: whether a size is
// within the limits, a new RGBA32 surface, the size a PNG or JPEG header gives, the whole
// picture as a new surface, and the whole picture into pixels of the caller's that are w x h
// (refused for a picture of another size); each nullptr or false with the reason in `refusal`.
bool withinBounds(std::uint64_t w, std::uint64_t h, const UntrustedLimits& limits);
SDL_Surface* newRgbaSurface(int w, int h);
bool pictureSize(const std::string& bytes, const UntrustedLimits& limits, int& w, int& h, const char*& refusal);
SDL_Surface* decodePicture(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel,
                           const char*& refusal);
bool decodePictureInto(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel,
                       int w, int h, const PixelTarget& target, const char*& refusal);
// The JPEG side: its size, and its pixels into `target` where it is w x h.
bool jpegSize(const std::string& bytes, const UntrustedLimits& limits, int& w, int& h, const char*& refusal);
bool decodeJpegInto(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel, int w,
                    int h, const PixelTarget& target, const char*& refusal);

} // namespace engine
