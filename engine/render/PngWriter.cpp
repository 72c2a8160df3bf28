/*
 * Encodes rows of pixels as a PNG in memory, then hands the finished bytes to the file layer.
 * writePng checks its arguments before encode drives libpng, whose output gathers through
 * appendBytes in a string that writePng owns. That string lives outside encode, so a longjmp out
 * of libpng skips no destructor.
 */
#include "engine/render/PngWriter.h"

#include "engine/platform/Files.h"

#include <png.h>

namespace engine {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The libpng part, kept free of objects with destructors: libpng reports errors by longjmp.
bool encode(std::string* out, const std::uint8_t* pixels, int width, int height, int pitch, PngInput order) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A null `info` short-circuits before setjmp; both that case and a later libpng error end in
    // this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    // Swaps bytes as rows are written, without touching the caller's pixels: 10, 20, 30, 255 in
    // memory goes out as 30, 20, 10, 255.
    if (order == PngInput::Bgra) png_set_bgr(png);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int pitch, PngInput order) {
    // Each row needs four bytes a pixel, so a width of 100 takes a pitch of at least 400; a
    // negative pitch is refused too.
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) return false;
    std::string bytes;
    // Encoded whole first, then written atomically: a kill mid-write keeps the previous file.
    return encode(&bytes, pixels, width, height, pitch, order) && writeFileAtomically(path, bytes);
}

} // namespace engine
