#include "engine/render/Image.h"

#include "engine/render/ImageImpl.h"
#include "engine/render/PngWriter.h"

#include <SDL_image.h>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextImageId{1};

std::uint32_t be32(const std::string& b, std::size_t i) {
    return (std::uint32_t(std::uint8_t(b[i])) << 24) | (std::uint32_t(std::uint8_t(b[i + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[i + 2])) << 8) | std::uint8_t(b[i + 3]);
}
int be16(const std::string& b, std::size_t i) { return (std::uint8_t(b[i]) << 8) | std::uint8_t(b[i + 1]); }

// Whether every chunk of a PNG lies inside the bytes, up to its end chunk. A chunk that
// declares more than there is makes the decoder read nothing for a very long time.
bool pngChunksFit(const std::string& b) {
    for (std::size_t i = 8; i + 12 <= b.size();) {
        const std::uint64_t length = be32(b, i);
        if (length > b.size() - i - 12) return false;
        if (b.compare(i + 4, 4, "IEND") == 0) return true;
        i += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

// Width and height that a PNG (IHDR) or a JPEG (its first start-of-frame) declares.
std::optional<std::pair<int, int>> declaredSize(const std::string& b) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 24 && b.compare(0, 8, kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        if (!pngChunksFit(b)) return std::nullopt;
        const std::uint32_t w = be32(b, 16), h = be32(b, 20);
        if (w > 1u << 24 || h > 1u << 24) return std::nullopt;
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    }
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8) return std::nullopt;
    for (std::size_t i = 2; i + 9 < b.size();) {
        if (std::uint8_t(b[i]) != 0xFF) return std::nullopt;
        const int marker = std::uint8_t(b[i + 1]);
        const int length = be16(b, i + 2);
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) return std::make_pair(be16(b, i + 7), be16(b, i + 5));
        if (length < 2) return std::nullopt;
        i += 2 + static_cast<std::size_t>(length);
    }
    return std::nullopt;
}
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

std::shared_ptr<Image> Image::decodeUntrusted(const std::string& bytes, int maxSide) {
    const auto size = declaredSize(bytes);
    if (!size || size->first < 1 || size->second < 1 || size->first > maxSide || size->second > maxSide) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    auto img = imageFromSurface(IMG_Load_RW(rw, 1));
    // The decoder must agree with the header that was checked.
    if (img && (img->width() != size->first || img->height() != size->second)) return nullptr;
    return img;
}

std::shared_ptr<Image> Image::loadUntrusted(const std::string& path, int maxSide) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    return decodeUntrusted(ss.str(), maxSide);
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
