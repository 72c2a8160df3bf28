#include "JpegFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace jpegtest {
namespace {

int be16(const std::string& b, std::size_t i) { return (std::uint8_t(b[i]) << 8) | std::uint8_t(b[i + 1]); }

// The offset of the first 0xFF `code` pair at or after `from`; npos when there is none. The
// files made here hold no such pair in their tables, so in the header it is the marker.
std::size_t findMarker(const std::string& b, int code, std::size_t from) {
    for (std::size_t i = from; i + 1 < b.size(); ++i) {
        if (std::uint8_t(b[i]) != 0xFF) continue;
        const int m = std::uint8_t(b[i + 1]);
        if (m == code) return i;
    }
    return std::string::npos;
}

// The end of the scan whose SOS marker is at `sos`: the next marker that is not a stuffed
// byte or a restart marker.
std::size_t scanEnd(const std::string& b, std::size_t sos) {
    for (std::size_t i = sos + 2 + static_cast<std::size_t>(be16(b, sos + 2)); i + 1 < b.size(); ++i) {
        if (std::uint8_t(b[i]) != 0xFF) continue;
        const int m = std::uint8_t(b[i + 1]);
        if (m != 0x00 && (m < 0xD0 || m > 0xD7)) return i;
    }
    return b.size();
}

} // namespace

std::string encode(int w, int h, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 255 / w);
            row[x * 3 + 1] = static_cast<unsigned char>(c.next_scanline * 255 / c.image_height);
            row[x * 3 + 2] = 128;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

std::string withRepeatedFirstScan(int w, int h, int scans) {
    const std::string base = encode(w, h, true);
    const std::size_t sof = findMarker(base, 0xC2, 2);
    const std::size_t sos = findMarker(base, 0xDA, sof);
    // The tables that come between the frame header and the first scan belong to that scan.
    std::size_t begin = sof + 2 + static_cast<std::size_t>(be16(base, sof + 2));
    if (begin > sos) begin = sos;
    const std::size_t end = scanEnd(base, sos);
    std::string unit = base.substr(begin, end - begin), out = base.substr(0, end);
    for (int i = 1; i < scans; ++i) out += unit;
    return out + base.substr(end);
}

std::string withDeclaredSize(std::string jpeg, int w, int h) {
    std::size_t sof = findMarker(jpeg, 0xC0, 2);
    if (sof == std::string::npos) sof = findMarker(jpeg, 0xC2, 2);
    jpeg[sof + 5] = static_cast<char>(h >> 8), jpeg[sof + 6] = static_cast<char>(h & 0xFF);
    jpeg[sof + 7] = static_cast<char>(w >> 8), jpeg[sof + 8] = static_cast<char>(w & 0xFF);
    return jpeg;
}

} // namespace jpegtest
