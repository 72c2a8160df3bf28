#pragma once
// Writes RGBA pictures as PNG with libpng, tuned for speed: the pictures written are frames of
// the game (mostly flat colour), where zlib's fastest level with the Up filter costs a few
// milliseconds and the default settings cost tens of them for files only a little smaller
// (a shot of a game frame, its render included: about 9 ms instead of 36 ms; 26 KB, not 15 KB).
#include <cstdint>
#include <string>

namespace engine {

// The order of a pixel's four bytes in memory.
enum class PngInput { Rgba, Bgra };

// Rows of 8-bit pixels with alpha, `pitch` bytes apart, written as an RGBA PNG atomically: the
// file is the old one or the new one whole, never half. False (and no file left behind) on
// failure.
bool writePng(const std::string& path, const std::uint8_t* pixels, int width, int height, int pitch,
              PngInput order = PngInput::Rgba);

} // namespace engine
