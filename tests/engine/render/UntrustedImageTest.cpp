#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using engine::Image;

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void putBe32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
} // namespace

TEST(RenderUntrusted, OnlyPngOrJpegWithinTheBoundIsDecoded) {
    const std::string png = readFile(std::string(TILVANE_SOURCE_DIR) + "/res/ui/Icon_Stspot01.png");
    ASSERT_GT(png.size(), 24u);
    const auto ok = Image::decodeUntrusted(png);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->width(), 24);

    std::string forged = png;
    putBe32(forged, 16, 100000);  // a header that asks for a huge picture
    EXPECT_EQ(Image::decodeUntrusted(forged), nullptr);
    EXPECT_EQ(Image::decodeUntrusted(png, 16), nullptr) << "beyond the caller's bound";

    const struct { const char* what; std::string bytes; } refused[] = {
        {"empty", ""},
        {"bmp", std::string("BM") + std::string(60, '\0')},
        {"truncated png", png.substr(0, 20)},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4)},
    };
    for (const auto& row : refused) EXPECT_EQ(Image::decodeUntrusted(row.bytes), nullptr) << row.what;
}
