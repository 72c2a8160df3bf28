#include "engine/render/Image.h"

#include "engine/render/ImageImpl.h"
#include "engine/render/PngWriter.h"

#include <SDL_image.h>
#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextImageId{1};
} // namespace

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), id_(nextImageId++) {}
Image::~Image() = default;

std::shared_ptr<Image> imageFromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* rgba = s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
    }
    if (!rgba) return nullptr;
    auto impl = std::make_unique<Image::Impl>();
    impl->surface = rgba;
    return std::make_shared<Image>(std::move(impl));
}

std::shared_ptr<Image> Image::load(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    return imageFromSurface(IMG_Load_RW(rw, 1));
}

std::shared_ptr<Image> Image::blank(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    auto impl = std::make_unique<Impl>();
    impl->surface = s;
    return std::make_shared<Image>(std::move(impl));
}

int Image::width() const { return impl_->surface->w; }
int Image::height() const { return impl_->surface->h; }

std::uint32_t Image::pixelRGBA(int x, int y) const {
    const SDL_Surface* s = impl_->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    const std::uint8_t* p = row + x * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool Image::savePng(const std::string& path) const {
    const SDL_Surface* s = impl_->surface;
    return writeRgbaPng(path, static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch);
}

} // namespace engine
