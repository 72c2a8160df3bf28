#pragma once
// JPEG files made at test time with libjpeg-turbo: plain, progressive, and hostile ones whose
// first scan is repeated many times (each repeat costs the decoder a whole scan's work).
#include <cstdint>
#include <string>

namespace jpegtest {

// A w x h picture of a colour gradient; progressive with libjpeg's usual scan script.
std::string encode(int w, int h, bool progressive);
// A progressive picture whose first scan (with its tables) comes `scans` times in all.
std::string withRepeatedFirstScan(int w, int h, int scans);
// The file with the size in its frame header replaced (the pixels stay as they are).
std::string withDeclaredSize(std::string jpeg, int w, int h);

} // namespace jpegtest
