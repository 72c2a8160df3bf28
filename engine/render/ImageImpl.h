#pragma once
// The SDL side of Image, visible only inside the engine's SDL backends.
#include "engine/render/Image.h"

#include <SDL.h>

namespace engine {

struct Image::Impl {
    SDL_Surface* surface = nullptr;  // owned, always SDL_PIXELFORMAT_RGBA32
    ~Impl() { if (surface) SDL_FreeSurface(surface); }
};

// Wraps a surface (taking ownership), converting it to RGBA32; nullptr on failure.
std::shared_ptr<Image> imageFromSurface(SDL_Surface* s);

// For the untrusted decoders: whether a size is within the limits, and a new RGBA32 surface.
bool withinBounds(std::uint64_t w, std::uint64_t h, const UntrustedLimits& limits);
SDL_Surface* newRgbaSurface(int w, int h);
// Decodes a JPEG from outside within the limits; nullptr with the reason in `refusal`.
SDL_Surface* decodeUntrustedJpeg(const std::string& bytes, const UntrustedLimits& limits,
                                 const std::atomic<bool>* cancel, const char*& refusal);

} // namespace engine
