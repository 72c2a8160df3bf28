// Pictures of files decoded on demand: their size before any pixel, their pixels let go once a
// renderer's texture holds them and decoded again for the next one (on the software path
// straight into the texture's format), and files that change.
#include "JpegFixtures.h"
#include "RenderTestUtil.h"

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

using namespace engine;

namespace {

// 40 x 30, each pixel of its own colour, half of them translucent.
std::shared_ptr<Image> patterned() {
    auto img = Image::blank(40, 30);
    SDL_Surface* s = img->impl().surface;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = static_cast<std::uint8_t>((x + y) * 3);
            p[3] = (x + y) % 2 ? 255 : 128;
        }
    return img;
}

// Opaque noise, which compresses so little that a PNG of it has many data chunks.
std::shared_ptr<Image> noisy(int w, int h) {
    auto img = Image::blank(w, h);
    SDL_Surface* s = img->impl().surface;
    std::uint32_t state = 12345;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            state = state * 1664525u + 1013904223u;
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            SDL_memcpy(p, &state, 3);
            p[3] = 255;
        }
    return img;
}

// The pattern's grey and alpha (PNG_FORMAT_GA) or its colours, opaque (PNG_FORMAT_RGB), as a
// PNG of that kind: libpng expands those to four channels in whichever order it is asked for.
bool savePngOfKind(const Image& pattern, png_uint_32 format, const std::string& path) {
    const int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    std::vector<png_byte> px;
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x) {
            const std::uint32_t rgba = pattern.pixelRGBA(x, y);
            for (int c = 0; c < channels; ++c) {
                const int shift = channels == 2 ? (c == 0 ? 24 : 0) : 24 - 8 * c;
                px.push_back(static_cast<png_byte>(rgba >> shift));
            }
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pattern.width());
    image.height = static_cast<png_uint_32>(pattern.height());
    image.format = format;
    return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

std::shared_ptr<Image> captureOf(std::shared_ptr<Image> picture) {
    OffscreenCapture capture(64, 48);
    Scene scene(capture.canvas());
    scene.addChild(std::make_unique<Sprite>(std::move(picture)))->setPosition(7, 5);
    return capture.capture(scene, {20, 40, 60, 255});
}

::testing::AssertionResult samePixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelRGBA(x, y) != b.pixelRGBA(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(RenderImageOnDemand, PixelsComeWhenDrawnGoWithTheTextureAndDrawTheSameEachTime) {
    rendertest::TempDir dir;
    ASSERT_TRUE(patterned()->savePng(dir.file("a.png")));
    ASSERT_TRUE(savePngOfKind(*patterned(), PNG_FORMAT_GA, dir.file("grey.png")));
    ASSERT_TRUE(savePngOfKind(*patterned(), PNG_FORMAT_RGB, dir.file("opaque.png")));
    testutil::writeText(dir.file("b.jpg"), jpegtest::encode(50, 20, true));
    const struct {
        const char* file;
        int w, h;
    } cases[] = {{"a.png", 40, 30}, {"grey.png", 40, 30}, {"opaque.png", 40, 30}, {"b.jpg", 50, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto eager = Image::load(dir.file(c.file));
        const auto lazy = Image::onDemand(dir.file(c.file));
        ASSERT_TRUE(eager && lazy);
        EXPECT_EQ(lazy->width(), c.w);
        EXPECT_EQ(lazy->height(), c.h);
        EXPECT_EQ(lazy->impl().surface, nullptr) << "decoded before it was asked for";
        const auto want = captureOf(eager);
        for (int round = 0; round < 2; ++round) {  // a second renderer decodes it again
            const auto got = captureOf(lazy);
            EXPECT_EQ(lazy->impl().surface, nullptr) << "kept beside the texture, round " << round;
            EXPECT_TRUE(samePixels(*got, *want)) << "round " << round;
        }
        EXPECT_NE(eager->impl().surface, nullptr) << "pixels of no file are let go";
        EXPECT_TRUE(samePixels(*lazy, *eager));
    }
}

// Only the header is read at first: a file that then changes to another size or is damaged
// past its header (half of its rows decoded) draws as a transparent picture of the size it
// had; a file without a readable header gives no picture.
TEST(RenderImageOnDemand, AFileThatNoLongerDecodesToItsSizeIsTransparent) {
    rendertest::TempDir dir;
    ASSERT_TRUE(patterned()->savePng(dir.file("resized.png")));
    ASSERT_TRUE(noisy(40, 400)->savePng(dir.file("cut.png")));
    const auto resized = Image::onDemand(dir.file("resized.png"));
    const auto cut = Image::onDemand(dir.file("cut.png"));
    ASSERT_TRUE(resized && cut);
    ASSERT_TRUE(Image::blank(41, 30)->savePng(dir.file("resized.png")));
    const std::string whole = testutil::readText(dir.file("cut.png"));
    testutil::writeText(dir.file("cut.png"), whole.substr(0, whole.size() / 2));  // its pixel data ends half-way
    ASSERT_NE(Image::onDemand(dir.file("cut.png")), nullptr) << "the header alone still reads";
    const auto nothing = captureOf(Image::blank(40, 30));
    for (const auto& [what, img] : {std::pair{"another size now", resized}, {"damaged past its header", cut}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(img->width(), 40);
        EXPECT_TRUE(samePixels(*captureOf(img), *nothing)) << "drawn from the file straight into a texture";
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {39, 29}}) EXPECT_EQ(img->pixelRGBA(x, y), 0u);
    }
    testutil::writeText(dir.file("text.png"), "not a picture");
    for (const char* file : {"text.png", "missing.png"}) EXPECT_EQ(Image::onDemand(dir.file(file)), nullptr) << file;
}
