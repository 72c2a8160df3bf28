/*
 * Holds a picture either as an RGBA32 surface from the start or as a path and a size whose pixels
 * are read on request. For the second kind, pixels() decodes into a surface that it keeps, while
 * decodeInto() fills the caller's memory and keeps nothing. Each file read here passes the same
 * limits.
 */
#include "engine/render/Image.h"

#include "engine/platform/Files.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/PngWriter.h"

#include <atomic>

namespace engine {
namespace {
// Atomic because images may be created on several threads. An id is not handed out again, so a
// texture stored under it cannot be mistaken for a later picture's.
std::atomic<std::uint64_t> nextImageId{1};

// The game's own files and shots go through the decoders of pictures from outside, with
// bounds far beyond any frame.
UntrustedLimits fileLimits() {
    UntrustedLimits l;
    l.maxSide = 16384;
    // The area binds before the side does: 16384 x 4096 just fits, 16384 x 16384 does not.
    l.maxPixels = std::int64_t{8192} * 8192;
    l.maxScans = 1000;
    l.maxTime = std::chrono::seconds(60);
    l.maxBytes = kMaxReadBytes;
    return l;
}

SDL_Surface* decodeFile(const std::string& path) {
    const FileRead file = readRegularFile(path, fileLimits().maxBytes);
    const char* refusal = nullptr;
    return file.ok() ? decodePicture(file.bytes, fileLimits(), nullptr, refusal) : nullptr;
}

SDL_Surface* transparent(int w, int h) {
    SDL_Surface* s = newRgbaSurface(w, h);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

void clear(const PixelTarget& target, int w, int h) {
    // Goes row by row because the pitch may exceed w * 4; the bytes between rows are left
    // untouched.
    for (int y = 0; y < h; ++y)
        SDL_memset(static_cast<std::uint8_t*>(target.pixels) + static_cast<std::ptrdiff_t>(y) * target.pitch, 0,
                   static_cast<std::size_t>(w) * 4);
}
} // namespace

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), id_(nextImageId++) {}
Image::~Image() = default;

SDL_Surface* Image::Impl::pixels() {
    // Without a file there is nothing to decode from, so the surface is returned as it is, even
    // when null.
    if (surface || file.empty()) return surface;
    surface = newRgbaSurface(w, h);
    if (surface) decodeInto({surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGBA32});
    return surface;
}

void Image::Impl::decodeInto(const PixelTarget& target) const {
    const FileRead read = readRegularFile(file, fileLimits().maxBytes);
    const char* refusal = nullptr;
    // The decoder may have written some rows before failing, so the whole target is wiped. A file
    // whose size no longer equals w x h is refused and ends up here too.
    if (!read.ok() || !decodePictureInto(read.bytes, fileLimits(), nullptr, w, h, target, refusal)) clear(target, w, h);
}

std::shared_ptr<Image> imageFromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* rgba = s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        // This function owns the surface passed in, so the source is freed whether or not the
        // conversion worked.
        SDL_FreeSurface(s);
    }
    if (!rgba) return nullptr;
    auto impl = std::make_unique<Image::Impl>();
    impl->surface = rgba;
    impl->w = rgba->w;
    impl->h = rgba->h;
    return std::make_shared<Image>(std::move(impl));
}

std::shared_ptr<Image> Image::load(const std::string& path) { return imageFromSurface(decodeFile(path)); }

std::shared_ptr<Image> Image::onDemand(const std::string& path) {
    // The whole file is read to get at its header, but only the path and the size are kept.
    const FileRead file = readRegularFile(path, fileLimits().maxBytes);
    auto impl = std::make_unique<Impl>();
    const char* refusal = nullptr;
    if (!file.ok() || !pictureSize(file.bytes, fileLimits(), impl->w, impl->h, refusal)) return nullptr;
    impl->file = path;
    return std::make_shared<Image>(std::move(impl));
}

std::shared_ptr<Image> Image::blank(int width, int height) {
    return imageFromSurface(transparent(width, height));
}

int Image::width() const { return impl_->w; }
int Image::height() const { return impl_->h; }

std::uint32_t Image::pixelRGBA(int x, int y) const {
    // This may decode the file. Without pixels, or outside the picture, the result is 0, the same
    // as a fully transparent black pixel.
    const SDL_Surface* s = impl_->pixels();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    const std::uint8_t* p = row + x * 4;
    // RGBA32 fixes the order of the bytes in memory, so this gives red in the top byte on any
    // machine: opaque red is 0xFF0000FF.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool Image::savePng(const std::string& path) const {
    const SDL_Surface* s = impl_->pixels();
    return s && writePng(path, static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch);
}

} // namespace engine
