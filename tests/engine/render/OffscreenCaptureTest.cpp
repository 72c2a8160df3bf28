// Off-screen rendering of node trees, read back pixel by pixel.
#include "RenderTestUtil.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"
#include "engine/render/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace engine;
using rendertest::atCanvas;
using rendertest::near;
using rendertest::pixel;

namespace {

// Also the backdrop that the tests expect where nothing is drawn and capture() was given no clear
// colour.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kYellow{255, 255, 0, 255};

// The parent owns the new node; the returned pointer is only borrowed and is good for as long as
// the node lives. With the anchor left alone, pos is the rectangle's bottom-left corner in the
// parent's space, y up, so {100, 100} at {0, 0} covers canvas points 0 to 100 both ways.
ColorRect* addRect(Node& parent, Color4 c, Size s, Vec2 pos, int z = 0) {
    auto* r = parent.addChild(std::make_unique<ColorRect>(c, s), z);
    r->setPosition(pos);
    return r;
}

struct Probe {
    Vec2 at;  // canvas point
    Color4 want;
    const char* what;
};

// Uses EXPECT rather than ASSERT, so one run reports each probe that misses, with its label and
// canvas point.
void expectProbes(const Image& img, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_TRUE(near(atCanvas(img, p.at.x, p.at.y), p.want)) << p.what << " at " << p.at.x << "," << p.at.y;
}

// The order of the members matters: files_ is built from dir_, and assets_ from files_ and log_,
// so each must be declared after what it uses; destruction then runs the other way round. The
// scene's canvas and the capture share the size 640 x 1136, so in these tests one canvas unit is
// one pixel and only the y axis is flipped.
class RenderOffscreen : public ::testing::Test {
protected:
    RenderOffscreen() : files_(dir_.path(), dir_.file("w")), assets_(files_, log_) {
        log_.setEcho(false);
        // MissingImageIsOneLogLineAndDrawsNothing counts the captured lines, so capturing has to
        // be on before a test asks assets_ for anything.
        log_.setCapture(true);
        // Lets a test write a picture into dir_ and then ask assets_ for it by its bare name, as
        // with quad.png.
        files_.addSearchPath(dir_.path());
    }
    rendertest::TempDir dir_;
    Log log_;
    Files files_;
    Assets assets_;
    Scene scene_{{640, 1136}};
    OffscreenCapture capture_{640, 1136};
};

TEST_F(RenderOffscreen, ColorRectsLandOnTheirPixels) {
    addRect(scene_, kRed, {100, 100}, {0, 0});
    addRect(scene_, kWhite, {200, 100}, {200, 0});
    // Alpha 128 over white leaves 255 * 127 / 255 = 127 of red and green while blue stays 255,
    // which is the {127, 127, 255} probed below.
    addRect(scene_, {0, 0, 255, 128}, {100, 100}, {200, 0});
    // Centred on its position by the anchor, the 200 x 40 bar turned by 90 covers x 380 to 420 and
    // y 500 to 700. The probes at x 360 and 440 lie within the 300 to 500 it would cover unturned,
    // so they fail if the rotation is lost.
    auto* turned = addRect(scene_, kGreen, {200, 40}, {400, 600});
    turned->setAnchor({0.5f, 0.5f});
    turned->setRotation(90);
    auto* parent = scene_.addChild(std::make_unique<Node>());
    // The child's position and size are both doubled by the parent: x runs from 100 + 2 * 10 = 120
    // to 160 and y from 300 + 2 * 5 = 310 to 330. The four black probes lie 3 units beyond those
    // edges.
    parent->setPosition({100, 300});
    parent->setScale(2);
    addRect(*parent, kYellow, {20, 10}, {10, 5});

    ASSERT_TRUE(capture_.ok());
    const auto img = capture_.capture(scene_);
    ASSERT_TRUE(img);
    expectProbes(*img, {
        {{50, 50}, kRed, "opaque rect"},
        {{99.5f, 0.5f}, kRed, "opaque rect, its last pixel"},
        {{100.5f, 50}, kBlack, "right of the opaque rect"},
        {{50, 100.5f}, kBlack, "above the opaque rect"},
        {{250, 50}, {127, 127, 255, 255}, "half-transparent blue over white"},
        {{350, 50}, kWhite, "white beside the blue"},
        {{400, 520}, kGreen, "rotated rect, lower end"},
        {{400, 690}, kGreen, "rotated rect, upper end"},
        {{440, 600}, kBlack, "where the unrotated rect would be"},
        {{360, 600}, kBlack, "where the unrotated rect would be, left"},
        {{140, 320}, kYellow, "child of the scaled parent"},
        {{117, 320}, kBlack, "left of the scaled child"},
        {{163, 320}, kBlack, "right of the scaled child"},
        {{140, 307}, kBlack, "below the scaled child"},
        {{140, 333}, kBlack, "above the scaled child"},
    });
}

// The three widths nest, so the probes see three layers at x 50, two at x 150 and one at x 250.
// Green is added after red and still has to lie beneath it, which insertion order alone would not
// give.
TEST_F(RenderOffscreen, DrawOrderIsZThenInsertion) {
    addRect(scene_, kRed, {200, 100}, {0, 0}, 1);    // first, z 1
    addRect(scene_, kGreen, {300, 100}, {0, 0}, 0);  // second, z 0: beneath both others
    addRect(scene_, kBlue, {100, 100}, {0, 0}, 1);   // third, z 1: on top of the first
    const auto img = capture_.capture(scene_);
    ASSERT_TRUE(img);
    expectProbes(*img, {
        {{50, 50}, kBlue, "same z: the later one on top"},
        {{150, 50}, kRed, "higher z above the later lower one"},
        {{250, 50}, kGreen, "the lowest alone"},
    });
}

TEST_F(RenderOffscreen, LabelDrawsTextInItsColourInsideItsBox) {
    const auto font = assets_.font("Arial", 40);
    ASSERT_TRUE(font);
    auto* label = scene_.addChild(std::make_unique<Label>(font, "Hello 42"));
    label->setPosition({320, 568});
    const Color3 gold{255, 200, 0};
    label->setColor(gold);
    ASSERT_GT(label->size().width, 40);
    ASSERT_GT(label->size().height, 20);

    const auto img = capture_.capture(scene_);
    ASSERT_TRUE(img);
    const Size s = label->size();
    // The box is centred on the label's position. Rows count downwards from the top of the image,
    // hence 1136 - 568 for the canvas height; the casts drop fractions, which the one-pixel margin
    // in `inside` makes up for.
    const int x0 = static_cast<int>(320 - s.width / 2), x1 = static_cast<int>(320 + s.width / 2);
    const int y0 = static_cast<int>(1136 - 568 - s.height / 2), y1 = static_cast<int>(1136 - 568 + s.height / 2);
    int inkInside = 0, offColour = 0, inkOutside = 0;
    // The scan reaches 20 pixels past the box on each side, so glyphs that spill out or sit in the
    // wrong place are counted as outkInside's opposite, inkOutside.
    for (int y = y0 - 20; y < y1 + 20; ++y) {
        for (int x = x0 - 20; x < x1 + 20; ++x) {
            const Color4 c = pixel(*img, x, y);
            const bool ink = c.r > 0 || c.g > 0 || c.b > 0;
            const bool inside = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            if (!ink) continue;
            if (!inside) ++inkOutside;
            else ++inkInside;
            // Anti-aliased ink is the label colour scaled by coverage: blue stays 0, g/r = 200/255.
            if (c.b != 0 || std::abs(c.g * 255 - c.r * 200) > 255 * 2) ++offColour;
        }
    }
    // Without this lower bound a label that drew nothing would pass, since both of the other
    // counters would be 0.
    EXPECT_GT(inkInside, 200);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_EQ(offColour, 0);
    EXPECT_TRUE(near(atCanvas(*img, 5, 5), kBlack));
}

// A 64 x 64 picture in quadrants: top-left red, top-right green, bottom-left white,
// bottom-right transparent; made by an off-screen capture of a 1136 x 1136 canvas.
std::shared_ptr<Image> quadrantPicture() {
    // A 64 x 64 frame has a canvas of 1136 x 1136, so 568 units make exactly 32 pixels and the
    // quadrants meet on a pixel border with no blended edge.
    Scene src({1136, 1136});
    addRect(src, kRed, {568, 568}, {0, 568});
    addRect(src, kGreen, {568, 568}, {568, 568});
    addRect(src, kWhite, {568, 568}, {0, 0});
    OffscreenCapture cap(64, 64);
    // The clear colour has alpha 0, so the bottom-right quadrant, which no rectangle covers, stays
    // transparent in the picture.
    return cap.capture(src, {0, 0, 0, 0});
}

TEST_F(RenderOffscreen, SpriteFromPngFileKeepsOrientationTintAndAlpha) {
    const auto made = quadrantPicture();
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->savePng(dir_.file("quad.png")));
    // Loads through the search path, so the picture has been through the PNG writer and reader
    // before it is drawn.
    const auto image = assets_.image("quad.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 64);
    ASSERT_EQ(image->height(), 64);

    const Color4 bg{50, 50, 50, 255};
    struct Case {
        const char* name;
        float rotation, scaleX;
        Color3 tint;
        std::uint8_t opacity;
        Color4 topLeft, topRight, bottomLeft, bottomRight;
    };
    // The corner colours are those seen on screen after the transform. Positive rotation is
    // clockwise and the mirroring comes first: mirrored, the top-left is green, and a turn by 90
    // then takes it to the top-right. Opacity 128 over the grey 50 gives 255 * 128 / 255 + 50 *
    // 127 / 255, about 153, for a full channel and about 25 for an empty one. The red tint turns
    // green into black and white into red.
    const Case cases[] = {
        {"plain", 0, 1, {255, 255, 255}, 255, kRed, kGreen, kWhite, bg},
        {"mirrored", 0, -1, {255, 255, 255}, 255, kGreen, kRed, bg, kWhite},
        {"turned 90 clockwise", 90, 1, {255, 255, 255}, 255, kWhite, kRed, bg, kGreen},
        {"turned 90 counter-clockwise", -90, 1, {255, 255, 255}, 255, kGreen, bg, kRed, kWhite},
        {"mirrored, then turned 90 clockwise", 90, -1, {255, 255, 255}, 255, bg, kGreen, kWhite, kRed},
        {"turned 30", 30, 1, {255, 255, 255}, 255, kRed, kGreen, kWhite, bg},
        {"turned 30, tinted red, half opacity", 30, 1, {255, 0, 0}, 128, {153, 25, 25, 255}, {25, 25, 25, 255}, {153, 25, 25, 255}, bg},
        {"turned 180", 180, 1, {255, 255, 255}, 255, bg, kWhite, kGreen, kRed},
        {"tinted red", 0, 1, {255, 0, 0}, 255, kRed, kBlack, kRed, bg},
        {"half opacity", 0, 1, {255, 255, 255}, 128, {153, 25, 25, 255}, {25, 153, 25, 255}, {153, 153, 153, 255}, bg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene({640, 1136});
        auto* sprite = scene.addChild(std::make_unique<Sprite>(image));
        sprite->setAnchor({0.5f, 0.5f});
        sprite->setPosition({320, 568});
        sprite->setRotation(c.rotation);
        sprite->setScale(c.scaleX, 1);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        const auto img = capture_.capture(scene, bg);
        ASSERT_TRUE(img);
        // The sprite spans 32 units each way from its centre, and the probes sit 16 from it on
        // both axes, mid-quadrant when upright. At 30 degrees they are still nearly 6 units from
        // the nearest line between quadrants, so the same colours are expected as without the
        // turn.
        EXPECT_TRUE(near(atCanvas(*img, 304, 584), c.topLeft, 3)) << "top left";
        EXPECT_TRUE(near(atCanvas(*img, 336, 584), c.topRight, 3)) << "top right";
        EXPECT_TRUE(near(atCanvas(*img, 304, 552), c.bottomLeft, 3)) << "bottom left";
        EXPECT_TRUE(near(atCanvas(*img, 336, 552), c.bottomRight, 3)) << "bottom right";
        // Just outside the sprite (its corners reach further when it is turned by 30°).
        const float out = std::fmod(c.rotation, 90.0f) == 0 ? 34 : 47;
        // For quarter turns the distance 34 is 2 units past the half side of 32. For the turn by
        // 30 it is 47, beyond the half diagonal of about 45.3, so those points are outside at
        // whatever angle the sprite has.
        for (const Vec2 d : {Vec2{0, out}, Vec2{0, -out}, Vec2{out, 0}, Vec2{-out, 0}})
            EXPECT_TRUE(near(atCanvas(*img, 320 + d.x, 568 + d.y), bg)) << "outside, " << d.x << "," << d.y;
    }
}

TEST_F(RenderOffscreen, CaptureSavedAsPngReloadsAtTheFrameSize) {
    const struct { int w, h; } frames[] = {{640, 1136}, {768, 1024}};
    for (const auto f : frames) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        OffscreenCapture cap(f.w, f.h);
        // Takes the canvas from the capture because it differs by frame: 768 x 1024 has a canvas
        // 852 wide, not 640.
        Scene scene(cap.canvas());
        // Only the bottom-left corner has this colour, so a file flipped either way fails the two
        // corner checks on the reloaded picture. In the second frame its 100 units are about 90
        // pixels.
        addRect(scene, {10, 20, 30, 255}, {100, 100}, {0, 0});
        const auto img = cap.capture(scene, {200, 100, 0, 255});
        ASSERT_TRUE(img);
        const std::string path = dir_.file("shot.png");
        ASSERT_TRUE(img->savePng(path));
        const auto back = Image::load(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width(), f.w);
        EXPECT_EQ(back->height(), f.h);
        for (const auto& [x, y] : {std::pair{0, 0}, {f.w - 1, f.h - 1}, {f.w / 2, f.h / 2}, {0, f.h - 1}})
            EXPECT_EQ(back->pixelRGBA(x, y), img->pixelRGBA(x, y)) << x << "," << y;
        EXPECT_TRUE(near(pixel(*back, 0, f.h - 1), {10, 20, 30, 255}));
        EXPECT_TRUE(near(pixel(*back, f.w - 1, 0), {200, 100, 0, 255}));
        // Written straight from the capture's own pixels, without the RGBA copy: the same file.
        ASSERT_TRUE(cap.savePng(dir_.file("direct.png")));
        // Compares the files byte for byte, so the two ways of saving must agree on the PNG
        // encoding as well as on the pixels.
        EXPECT_EQ(testutil::readText(dir_.file("direct.png")), testutil::readText(path));
    }
}

TEST_F(RenderOffscreen, PngKeepsEveryPixelAndAFailedWriteLeavesNoFile) {
    // Opaque, transparent and half-transparent pixels in every row.
    const auto img = Image::blank(37, 23);
    ASSERT_TRUE(img);
    auto& s = *img->impl().surface;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // Rows are found by the surface's pitch, which may be larger than 4 * width. x * 7
            // ends at 252 and y * 11 at 242, both within a byte, while x * y reaches 36 * 22 = 792
            // and wraps modulo 256.
            auto* p = static_cast<std::uint8_t*>(s.pixels) + y * s.pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>(x * y), p[3] = static_cast<std::uint8_t>((x % 3) * 127);
        }
    ASSERT_TRUE(img->savePng(dir_.file("exact.png")));
    const auto back = Image::load(dir_.file("exact.png"));
    ASSERT_TRUE(back);
    int differ = 0;
    // Each mismatch adds 1, so a failure tells how many of the 851 pixels changed. Colours under
    // zero alpha are compared too, so saving must not discard or premultiply them.
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) differ += back->pixelRGBA(x, y) != img->pixelRGBA(x, y);
    EXPECT_EQ(differ, 0);

    // The parent directories do not exist, and savePng is expected to report failure rather than
    // create them.
    const std::string nowhere = dir_.file("no/such/dir/x.png");
    EXPECT_FALSE(img->savePng(nowhere));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(RenderOffscreen, MissingImageIsOneLogLineAndDrawsNothing) {
    const auto missing = assets_.image("nowhere/ghost.png");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(assets_.image("nowhere/ghost.png"));  // asked again: no second line
    // Must be an ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(log_.captured().size(), 1u);
    EXPECT_NE(log_.captured()[0].find("nowhere/ghost.png"), std::string::npos);

    // The sprite is given the null image and a size of its own, so a placeholder drawn in its
    // place would cover far more than the 7-pixel sampling step and be caught. The tolerance of 0
    // allows no trace of it.
    auto* sprite = scene_.addChild(std::make_unique<Sprite>(missing));
    sprite->setSize({200, 200});
    sprite->setPosition({100, 100});
    const auto img = capture_.capture(scene_, {9, 9, 9, 255});
    ASSERT_TRUE(img);
    for (int y = 0; y < img->height(); y += 7)
        for (int x = 0; x < img->width(); x += 7)
            ASSERT_TRUE(near(pixel(*img, x, y), {9, 9, 9, 255}, 0)) << x << "," << y;
}

TEST_F(RenderOffscreen, WideFrameCanvasEdgesMapToTheLastPixels) {
    // One canvas unit is 2048 / 1136, about 1.8 pixels, on both axes. A strip one unit wide
    // therefore fills the outermost pixel and part of the next one; the probes skip that partly
    // covered pixel and check the outermost and the third.
    OffscreenCapture cap(1536, 2048);
    ASSERT_EQ(cap.canvas(), (Size{852, 1136}));
    Scene scene(cap.canvas());
    addRect(scene, kRed, {1, 1136}, {851, 0});   // the rightmost canvas point
    addRect(scene, kGreen, {852, 1}, {0, 1135});  // the top canvas point
    addRect(scene, kBlue, {1, 1}, {0, 0});        // the bottom-left canvas point
    const auto img = cap.capture(scene);
    ASSERT_TRUE(img);
    // The right strip starts at 851 * 1.803, about pixel 1534.2, so column 1535 is wholly red and
    // 1533 is untouched.
    EXPECT_TRUE(near(pixel(*img, 1535, 1000), kRed));
    EXPECT_TRUE(near(pixel(*img, 1535, 2047), kRed));
    EXPECT_TRUE(near(pixel(*img, 1533, 1000), kBlack));
    EXPECT_TRUE(near(pixel(*img, 0, 0), kGreen));
    EXPECT_TRUE(near(pixel(*img, 1000, 0), kGreen));
    EXPECT_TRUE(near(pixel(*img, 1000, 2), kBlack));
    EXPECT_TRUE(near(pixel(*img, 0, 2047), kBlue));
    EXPECT_TRUE(near(pixel(*img, 2, 2045), kBlack));
}

TEST_F(RenderOffscreen, TexturesOfImagesNoLongerDrawnAreReleased) {
    auto kept = Image::blank(8, 8);
    auto dropped = Image::blank(8, 8);
    scene_.addChild(std::make_unique<Sprite>(kept));
    auto* gone = scene_.addChild(std::make_unique<Sprite>(dropped));
    capture_.render(scene_);
    // Blank pictures need no draw call, as the last test shows, yet each one still has a cached
    // texture.
    EXPECT_EQ(capture_.cachedTextureCount(), 2u);

    // The sprite and then the test let go of the picture, so that nothing here keeps it in use.
    // `gone` must not be used after this.
    gone->removeFromParent();
    scene_.releaseDeferred();
    dropped.reset();
    // The `<=` renders one frame more than kTextureKeepFrames, enough to pass the limit. `kept` is
    // drawn in each of those frames, so its texture must remain.
    for (std::uint64_t i = 0; i <= SdlRenderer::kTextureKeepFrames; ++i) capture_.render(scene_);
    EXPECT_EQ(capture_.cachedTextureCount(), 1u);
}

// The renderer skips what an opaque fill over the whole visible area covers; nothing that
// shows may be lost with it: not what lies under a fill that is not quite opaque or not quite
// whole, not what comes after the fill, not the clear where the fill leaves a gap (the last
// frame's pixels would stay there), not the bars outside a letterboxed frame.
TEST_F(RenderOffscreen, DrawingHiddenUnderAWholeOpaqueFillIsSkippedAndNothingVisibleIs) {
    // Alpha 254 lets 1/255 of what lies beneath through: over red that is {1, 0, 254}, over the
    // black clear {0, 0, 254}. These differ from a full cover by a single level, which is why both
    // are compared with tolerance 0. The 639-wide cover leaves the column at x 639.5 to the clear.
    const struct {
        const char* what;
        Color4 cover;
        float coverWidth;
        Color4 underCover;   // the pixel of the red square beneath the cover
        Color4 rightColumn;  // the last column of pixels, where only the clear lies beneath
    } cases[] = {
        {"opaque and whole", {0, 0, 255, 255}, 640, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"not quite opaque", {0, 0, 255, 254}, 640, {1, 0, 254, 255}, {0, 0, 254, 255}},
        {"a column short", {0, 0, 255, 255}, 639, {0, 0, 255, 255}, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A white frame first, so pixels that the next frame fails to draw stay white.
        Scene white{{640, 1136}};
        addRect(white, kWhite, {640, 1136}, {0, 0});
        // Goes through the same capture_ as the frame under test; a fresh one would hold no white
        // pixels to give a skipped clear away.
        capture_.render(white);

        Scene scene{{640, 1136}};
        addRect(scene, kRed, {50, 50}, {10, 10});
        addRect(scene, c.cover, {c.coverWidth, 1136}, {0, 0});
        addRect(scene, kGreen, {20, 20}, {100, 100});
        const auto img = capture_.capture(scene);
        ASSERT_TRUE(img);
        EXPECT_TRUE(near(atCanvas(*img, 20, 20), c.underCover, 0));
        EXPECT_TRUE(near(atCanvas(*img, 110, 110), kGreen)) << "drawn after the cover";
        EXPECT_TRUE(near(atCanvas(*img, 639.5f, 500), c.rightColumn, 0));
    }
}

TEST_F(RenderOffscreen, LetterboxBarsStayBlackUnderAWholeOpaqueFill) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    {
        // The inner block ends the SdlRenderer before the SDL renderer it draws through is
        // destroyed, and the surface, which the software renderer draws into, is freed last.
        SdlRenderer r(sdl);
        // The frame is centred in the wider output, leaving bars of (800 - 640) / 2 = 80 pixels:
        // columns 0 to 79 and 720 to 799.
        r.setMapping(FrameMapping::letterboxed(640, 1136, 800, 1136));
        // Paints the whole output white behind the renderer's back, so bars that read black must
        // have been drawn by drawFrame itself.
        SDL_SetRenderDrawColor(sdl, 255, 255, 255, 255);
        SDL_RenderClear(sdl);
        addRect(scene_, kBlue, {640, 1136}, {0, 0});
        // The red clear colour should show nowhere: the fill hides it inside the frame, and the
        // bars are black whatever the clear colour is.
        r.drawFrame(scene_, kRed);
        auto at = [&](int x, int y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];  // ARGB8888
            return Color4{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), std::uint8_t(v >> 24)};
        };
        EXPECT_TRUE(near(at(10, 500), kBlack)) << "left bar";
        EXPECT_TRUE(near(at(790, 500), kBlack)) << "right bar";
        EXPECT_TRUE(near(at(400, 500), kBlue)) << "the frame";
        // The scene holds only the fill, so no node is hidden beneath it, and the one call shows
        // that clearing and the bars are not counted.
        EXPECT_EQ(r.lastFrameHidden(), 0u);
        EXPECT_EQ(r.lastFrameCalls(), 1u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace

TEST_F(RenderOffscreen, AWhollyTransparentPictureIsNotDrawnAndOneFaintPixelIs) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        SdlRenderer r(sdl);
        r.setMapping(FrameMapping::direct(640, 1136));
        const auto clear = Image::blank(4, 4);
        const auto faint = Image::blank(4, 4);
        SDL_Surface* s = faint->impl().surface;
        // Row 3, column 3, byte 3 of the 4 x 4 picture. Alpha 1 is the smallest that is not
        // transparent, so a check that ignored faint pixels or stopped before the last one would
        // wrongly skip this picture.
        static_cast<std::uint8_t*>(s->pixels)[s->pitch * 3 + 3 * 4 + 3] = 1;  // the last pixel's alpha
        // Both pictures go through the same renderer, so the second round also shows that the call
        // count is that of the latest frame.
        for (const auto& [picture, calls] : {std::pair{clear, 0u}, std::pair{faint, 1u}}) {
            Scene scene{{640, 1136}};
            auto* sprite = scene.addChild(std::make_unique<Sprite>(picture));
            // 4 * 160 = 640 and 4 * 284 = 1136, so the sprite is as large as the frame.
            sprite->setScale(160, 284);  // stretched over the frame
            r.drawFrame(scene, kBlack);
            EXPECT_EQ(r.lastFrameCalls(), calls);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
