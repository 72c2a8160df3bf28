// The JPEG side of the decoders, with libjpeg-turbo: the size comes from the header before any
// pixel is decoded, the progress monitor counts the scans of a progressive JPEG and watches the
// clock, and the error manager aborts the decode.
#include "engine/render/ImageImpl.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace engine {
namespace {

constexpr long kMaxJpegMemory = 256L << 20;  // libjpeg's own working memory

// The error manager comes first, so that libjpeg's pointer to it leads back to the guard.
struct JpegGuard {
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    const UntrustedLimits* limits;
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel;
    const char* refusal;
    const PixelTarget* target;  // null: stop once the size is known
    int width, height;          // read from the header; with a target, the size it expects
};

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
    if (d->input_scan_number > g->limits->maxScans) abortJpeg(c, "more scans than allowed");
    if (g->cancel && g->cancel->load()) abortJpeg(c, "cancelled");
    if (std::chrono::steady_clock::now() > g->deadline) abortJpeg(c, "took longer than allowed");
}

// Kept free of objects with destructors: libjpeg's errors leave it by longjmp. True when the
// header (and with a target, every row) was read.
bool runJpeg(const std::string& bytes, JpegGuard& g) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&g.err);
    g.err.error_exit = onJpegError;
    g.err.emit_message = onJpegMessage;
    if (setjmp(g.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    g.progress.progress_monitor = onJpegProgress;
    cinfo.progress = &g.progress;
    const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!withinBounds(cinfo.image_width, cinfo.image_height, *g.limits)) abortJpeg(common, "larger than allowed");
    if (!g.target) {
        g.width = static_cast<int>(cinfo.image_width);
        g.height = static_cast<int>(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.out_color_space = g.target->format == SDL_PIXELFORMAT_BGRA32 ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != static_cast<JDIMENSION>(g.width) || cinfo.output_height != static_cast<JDIMENSION>(g.height))
        abortJpeg(common, "not of the size expected");
    while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = static_cast<std::ptrdiff_t>(cinfo.output_scanline);
        JSAMPROW row = static_cast<JSAMPROW>(g.target->pixels) + y * g.target->pitch;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

JpegGuard guardFor(const UntrustedLimits& limits, const std::atomic<bool>* cancel, const PixelTarget* target) {
    JpegGuard g{};
    g.limits = &limits;
    g.deadline = std::chrono::steady_clock::now() + limits.maxTime;
    g.cancel = cancel;
    g.target = target;
    return g;
}

} // namespace

bool jpegSize(const std::string& bytes, const UntrustedLimits& limits, int& w, int& h, const char*& refusal) {
    JpegGuard g = guardFor(limits, nullptr, nullptr);
    if (!runJpeg(bytes, g)) {
        refusal = g.refusal;
        return false;
    }
    w = g.width;
    h = g.height;
    return true;
}

bool decodeJpegInto(const std::string& bytes, const UntrustedLimits& limits, const std::atomic<bool>* cancel, int w,
                    int h, const PixelTarget& target, const char*& refusal) {
    JpegGuard g = guardFor(limits, cancel, &target);
    g.width = w;
    g.height = h;
    if (runJpeg(bytes, g)) return true;
    refusal = g.refusal;
    return false;
}

} // namespace engine
