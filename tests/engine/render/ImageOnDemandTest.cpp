// Pictures of files decoded on demand: their size before any pixel, their pixels let go once a
// renderer's texture holds them and decoded again for the next one, and files that change.
#include "JpegFixtures.h"
#include "RenderTestUtil.h"

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"

#include <gtest/gtest.h>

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
    testutil::writeText(dir.file("b.jpg"), jpegtest::encode(50, 20, true));
    const struct {
        const char* file;
        int w, h;
    } cases[] = {{"a.png", 40, 30}, {"b.jpg", 50, 20}};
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
// past its header draws as a transparent picture of the size it had; a file without a readable
// header gives no picture.
TEST(RenderImageOnDemand, AFileThatNoLongerDecodesToItsSizeIsTransparent) {
    rendertest::TempDir dir;
    ASSERT_TRUE(patterned()->savePng(dir.file("resized.png")));
    ASSERT_TRUE(patterned()->savePng(dir.file("cut.png")));
    const auto resized = Image::onDemand(dir.file("resized.png"));
    const auto cut = Image::onDemand(dir.file("cut.png"));
    ASSERT_TRUE(resized && cut);
    ASSERT_TRUE(Image::blank(41, 30)->savePng(dir.file("resized.png")));
    const std::string whole = testutil::readText(dir.file("cut.png"));
    testutil::writeText(dir.file("cut.png"), whole.substr(0, whole.size() - 40));  // its pixel data ends early
    ASSERT_NE(Image::onDemand(dir.file("cut.png")), nullptr) << "the header alone still reads";
    for (const auto& [what, img] : {std::pair{"another size now", resized}, {"damaged past its header", cut}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(img->width(), 40);
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {39, 29}}) EXPECT_EQ(img->pixelRGBA(x, y), 0u);
    }
    testutil::writeText(dir.file("text.png"), "not a picture");
    for (const char* file : {"text.png", "missing.png"}) EXPECT_EQ(Image::onDemand(dir.file(file)), nullptr) << file;
}
