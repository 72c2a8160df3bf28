// Text drawn on outputs of more or fewer pixels than points comes from a rasterisation at the
// output's pixel size, in the same box; layout sizes never change with the output.
#include "RenderTestUtil.h"

#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Font.h"
#include "engine/render/OffscreenCapture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Keeps the pictures and boxes of the images drawn on an output of a given density.
class DensityRecorder : public Renderer {
public:
    explicit DensityRecorder(float ppp) : ppp_(ppp) {}
    void fillRect(const Affine&, Size, Color4) override {}
    void drawImage(const Image& image, const Affine& world, Size size, Color3, std::uint8_t) override {
        drawn.push_back({image.id(), image.width(), image.height(), size, world.apply({size.width / 2, size.height / 2})});
    }
    float pixelsPerPoint() const override { return ppp_; }
    struct Drawn {
        std::uint64_t id;
        int w, h;
        Size box;
        Vec2 centre;  // the box's centre in node space
    };
    std::vector<Drawn> drawn;

private:
    float ppp_;
};

class TextDensity : public ::testing::Test {
protected:
    TextDensity() : files_(dir_.path(), dir_.file("w")), assets_(files_, log_) {
        log_.setEcho(false);
        log_.setCapture(true);
    }
    rendertest::TempDir dir_;
    Log log_;
    Files files_;
    Assets assets_;
};

} // namespace

TEST_F(TextDensity, EveryTextNodeDrawsAtTheOutputsPixelSizeInItsOwnBox) {
    auto font = assets_.font("Arial", 30);
    ASSERT_TRUE(font);
    Label label(font, "Score 1234");
    Text text(&assets_);
    text.setFont("Arial", 30);
    text.setText("Score 1234");
    Button button(&assets_);
    button.setTitleFont("Arial", 30);
    button.setTitleText("Score 1234");
    const Size points = label.size();
    ASSERT_GT(points.width, 50);
    EXPECT_EQ(text.size(), points);

    for (float ppp : {0.5f, 1.0f, 2.0f, 2.75f}) {
        for (const Node* node : {static_cast<const Node*>(&label), static_cast<const Node*>(&text),
                                 static_cast<const Node*>(&button)}) {
            DensityRecorder r(ppp);
            node->draw(r, Affine{}, 255);
            ASSERT_EQ(r.drawn.size(), 1u) << ppp;
            const auto& d = r.drawn[0];
            const float want = ppp;
            EXPECT_NEAR(d.w, points.width * want, points.width * want * 0.06) << "density " << ppp;
            EXPECT_NEAR(d.h, points.height * want, points.height * want * 0.06) << "density " << ppp;
            // Drawn at its own pixel size (never stretched by a column), centred where the text is.
            EXPECT_FLOAT_EQ(d.box.width * ppp, static_cast<float>(d.w)) << "density " << ppp;
            EXPECT_FLOAT_EQ(d.box.height * ppp, static_cast<float>(d.h)) << "density " << ppp;
            EXPECT_NEAR(d.centre.x, node->size().width / 2, 1e-3) << "density " << ppp;
            EXPECT_NEAR(d.centre.y, node->size().height / 2, 1e-3) << "density " << ppp;
        }
        EXPECT_EQ(label.size(), points);
    }
}

TEST_F(TextDensity, TheSharpPictureIsKeptUntilTextOrDensityChanges) {
    Label label(assets_.font("Arial", 30), "7");
    auto drawnId = [&](float ppp) {
        DensityRecorder r(ppp);
        label.draw(r, Affine{}, 255);
        return r.drawn.at(0).id;
    };
    const auto first = drawnId(2);
    EXPECT_EQ(drawnId(2), first);
    EXPECT_NE(drawnId(3), first);
    label.setText("8");
    const auto eight = drawnId(3);
    EXPECT_NE(eight, first);
    EXPECT_EQ(drawnId(3), eight);
}

TEST_F(TextDensity, ACaptureAtTwiceTheFramesPixelsPutsTheTextInTheDoubledBox) {
    Scene scene({640, 1136});
    auto* label = scene.addChild(std::make_unique<Label>(assets_.font("Arial", 40), "Hello 42"));
    label->setPosition({320, 568});
    OffscreenCapture capture(1280, 2272);
    const auto img = capture.capture(scene);
    ASSERT_TRUE(img);
    const Size s = label->size();
    const int x0 = static_cast<int>(2 * (320 - s.width / 2)), x1 = static_cast<int>(2 * (320 + s.width / 2));
    const int y0 = static_cast<int>(2 * (568 - s.height / 2)), y1 = static_cast<int>(2 * (568 + s.height / 2));
    int inside = 0, outside = 0;
    for (int y = y0 - 30; y < y1 + 30; ++y)
        for (int x = x0 - 30; x < x1 + 30; ++x) {
            if (rendertest::pixel(*img, x, y).r == 0) continue;
            const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 800);
    EXPECT_EQ(outside, 0);
    // The point-size picture doubled would repeat every pixel in pairs from the box's left
    // edge on; the text rasterised at the output's size does not.
    int inkPairs = 0, unequalPairs = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; x += 2) {
            const auto a = rendertest::pixel(*img, x, y), b = rendertest::pixel(*img, x + 1, y);
            if (a.r == 0 && b.r == 0) continue;
            ++inkPairs;
            unequalPairs += a.r != b.r;
        }
    EXPECT_GT(unequalPairs, inkPairs / 4) << unequalPairs << " of " << inkPairs;
}
