// Image::decodeUntrusted: pictures from outside, decoded within bounds. libpng's simplified
// reader and libjpeg-turbo both give the size from the header before any pixel is decoded;
// libjpeg-turbo's progress monitor counts the scans of a progressive JPEG and watches the
// clock, and its error manager aborts the decode.
#include "engine/render/Image.h"

#include "engine/render/ImageImpl.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace engine {
namespace {

// 256 shifted left by 20 is 268,435,456 bytes, or 256 MiB.
constexpr long kMaxJpegMemory = 256L << 20;  // libjpeg's own working memory

bool withinBounds(std::uint64_t w, std::uint64_t h, const UntrustedLimits& limits) {
    // Both sides are tested before the product is taken, so two oversized sides never reach the
    // multiplication. It is done in 64 bits: 70,000 x 70,000 is 4,900,000,000, which 32 bits could
    // not hold. A zero side is refused as well.
    const auto side = static_cast<std::uint64_t>(limits.maxSide);
    return w >= 1 && h >= 1 && w <= side && h <= side && w * h <= static_cast<std::uint64_t>(limits.maxPixels);
}

SDL_Surface* newRgbaSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

bool isPng(const std::string& b) {
    // The length test must come first, since png_sig_cmp reads eight bytes; it answers 0 on a
    // match.
    return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.data()), 0, 8) == 0;
}
// The start-of-image marker, FF D8, and the FF that opens the next marker.
bool isJpeg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }

SDL_Surface* decodePng(const std::string& bytes, const UntrustedLimits& limits, const char*& refusal) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure libpng has already released what it held, so only the later exits before
    // png_image_finish_read call png_image_free.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        refusal = "not a readable PNG";
        return nullptr;
    }
    if (!withinBounds(image.width, image.height, limits)) {
        png_image_free(&image);
        refusal = "larger than allowed";
        return nullptr;
    }
    // Set after the header is read, because reading it stores the file's own format here; this
    // asks libpng to convert whatever it finds to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = newRgbaSurface(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!s) {
        png_image_free(&image);
        refusal = "no memory for its pixels";
        return nullptr;
    }
    // For 8-bit RGBA a row's stride in components is its pitch in bytes.
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        // png_image_finish_read frees the png_image whether it succeeds or fails, which leaves
        // just the surface to let go.
        SDL_FreeSurface(s);
        refusal = "not a readable PNG";
        return nullptr;
    }
    return s;
}

// The error manager comes first, so that libjpeg's pointer to it leads back to the guard.
struct JpegGuard {
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    // Valid only while the decodeJpeg call that filled it is still running.
    std::jmp_buf jump;
    const UntrustedLimits* limits;
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel;
    // Points at string literals, so it outlives the guard.
    const char* refusal;
};

// libjpeg's error_exit must not return to its caller; the jump lands at the setjmp in decodeJpeg,
// which cleans up.
[[noreturn]] void abortJpeg(j_common_ptr c, const char* why) {
    auto* g = reinterpret_cast<JpegGuard*>(c->err);
    g->refusal = why;
    std::longjmp(g->jump, 1);
}

void onJpegError(j_common_ptr c) { abortJpeg(c, "not a readable JPEG"); }
void onJpegMessage(j_common_ptr, int) {}  // warnings of damaged data stay quiet; the bounds count

void onJpegProgress(j_common_ptr c) {
    const auto* g = reinterpret_cast<JpegGuard*>(c->err);
    const auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Scans count from 1, so with maxScans at 100 the decode stops on entering scan 101. Where
    // several bounds are broken at once, the first test here gives the reason.
    if (d->input_scan_number > g->limits->maxScans) abortJpeg(c, "more scans than allowed");
    if (g->cancel && g->cancel->load()) abortJpeg(c, "cancelled");
    if (std::chrono::steady_clock::now() > g->deadline) abortJpeg(c, "took longer than allowed");
}

// Kept free of objects with destructors: libjpeg's errors leave it by longjmp.
SDL_Surface* decodeJpeg(const std::string& bytes, JpegGuard& g) {
    jpeg_decompress_struct cinfo;
    // Volatile because it is assigned after setjmp: without it the value would be indeterminate
    // after the jump, and the cleanup could miss the surface or free a wrong pointer.
    SDL_Surface* volatile surface = nullptr;
    // jpeg_std_error fills in every handler, so the two replacements follow it, and all of this
    // precedes jpeg_create_decompress, which can itself report an error.
    cinfo.err = jpeg_std_error(&g.err);
    g.err.error_exit = onJpegError;
    g.err.emit_message = onJpegMessage;
    if (setjmp(g.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Creating the decompressor clears the struct except for its error manager, so the memory
    // limit and the progress monitor can only be attached afterwards.
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    g.progress.progress_monitor = onJpegProgress;
    cinfo.progress = &g.progress;
    const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
    // libjpeg reads straight from `bytes` without a copy, so the string must stay unchanged until
    // the decode ends.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!withinBounds(cinfo.image_width, cinfo.image_height, *g.limits)) abortJpeg(common, "larger than allowed");
    // jpeg_read_header picks a default output colour space, so this override belongs between it
    // and jpeg_start_decompress.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    surface = newRgbaSurface(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    if (!surface) abortJpeg(common, "no memory for its pixels");
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop. Rows are
    // placed by the surface's pitch, which may exceed four bytes a pixel.
    while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = static_cast<std::ptrdiff_t>(cinfo.output_scanline);
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) + y * surface->pitch;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return surface;
}

} // namespace

std::shared_ptr<Image> Image::decodeUntrusted(const std::string& bytes, const UntrustedLimits& limits,
                                              std::string* refusal, const std::atomic<bool>* cancel) {
    // Stands when neither signature matches; the other branches replace it.
    const char* why = "neither PNG nor JPEG";
    SDL_Surface* s = nullptr;
    if (bytes.size() > limits.maxBytes) {
        why = "a larger file than allowed";
    } else if (isPng(bytes)) {
        s = decodePng(bytes, limits, why);
    } else if (isJpeg(bytes)) {
        JpegGuard g{};
        g.limits = &limits;
        // The clock starts here, so time spent reading the file does not count.
        g.deadline = std::chrono::steady_clock::now() + limits.maxTime;
        g.cancel = cancel;
        s = decodeJpeg(bytes, g);
        why = g.refusal;
    }
    if (!s) {
        if (refusal) *refusal = why;
        return nullptr;
    }
    // From here the Impl owns the surface and frees it.
    auto impl = std::make_unique<Impl>();
    impl->surface = s;
    return std::make_shared<Image>(std::move(impl));
}

} // namespace engine
