#include "engine/render/OffscreenCapture.h"

#include "engine/render/ImageImpl.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlRenderer.h"

#include <algorithm>

namespace engine {

// Owns the surface and its renderer; the textures go first, then the renderer, then the surface.
struct OffscreenCapture::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;

    Impl(int w, int h) {
        // B, G, R, A in memory (ARGB8888 on little-endian machines) rather than RGBA: SDL's
        // software blitters have no fast path into RGBA for tinted or faded copies (about four
        // times slower); capture() converts, and savePng() writes the bytes in this order.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_BGRA32);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) {
            renderer = std::make_unique<SdlRenderer>(sdl);
            renderer->setMapping(FrameMapping::direct(w, h));
        }
    }
    ~Impl() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenCapture::OffscreenCapture(int pxW, int pxH)
    : w_(std::max(pxW, 1)), h_(std::max(pxH, 1)), impl_(std::make_unique<Impl>(w_, h_)) {}

OffscreenCapture::~OffscreenCapture() = default;

bool OffscreenCapture::ok() const { return impl_->renderer != nullptr; }

std::size_t OffscreenCapture::cachedTextureCount() const {
    return ok() ? impl_->renderer->textureCount() : 0;
}

void OffscreenCapture::setPartialRedraw(bool on) {
    if (ok()) impl_->renderer->setPartialRedraw(on);
}

std::int64_t OffscreenCapture::lastFramePixels() const { return ok() ? impl_->renderer->lastFramePixels() : 0; }

Size OffscreenCapture::canvas() const { return canvasSizeFor(w_, h_); }

void OffscreenCapture::render(const Node& root, Color4 clear) {
    if (ok()) impl_->renderer->drawFrame(root, clear);
}

bool OffscreenCapture::savePng(const std::string& path) const {
    if (!ok()) return false;
    const SDL_Surface* s = impl_->surface;
    return writePng(path, static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch, PngInput::Bgra);
}

std::shared_ptr<Image> OffscreenCapture::capture(const Node& root, Color4 clear) {
    if (!ok()) return nullptr;
    render(root, clear);
    return imageFromSurface(SDL_ConvertSurfaceFormat(impl_->surface, SDL_PIXELFORMAT_RGBA32, 0));
}

} // namespace engine
