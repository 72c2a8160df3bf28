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

} // namespace engine
