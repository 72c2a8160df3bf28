// A seeded game drawn the way the window draws it (each frame only where it changed) leaves
// the pixels of whole redraws: the menu's entry and idle animations, the help pages, play with
// taps, landings and clears, the pause panel, game over and the result screen.
#include "FlowFixture.h"

#include "board/FightLy.h"

#include "engine/render/Image.h"
#include "engine/render/OffscreenCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Renders every frame partially and, every few frames, whole beside it.
class Twins {
public:
    explicit Twins(GameHarness& h) : h_(h) { partial_.setPartialRedraw(true); }

    // Steps the game frame by frame, drawing each, comparing every fourth.
    void play(int frames, const char* phase, const std::function<void(int)>& input = {}) {
        for (int i = 0; i < frames; ++i) {
            if (input) input(i);
            h_.frame();
            draw(phase, i % 4 == 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

private:
    void draw(const char* phase, bool compare) {
        const engine::Node& scene = *h_.app().director().runningScene();
        if (!compare) {
            partial_.render(scene);
            return;
        }
        const auto a = partial_.capture(scene), b = whole_.capture(scene);
        ASSERT_TRUE(a && b);
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x)
                ASSERT_EQ(a->pixelRGBA(x, y), b->pixelRGBA(x, y)) << phase << ", pixel " << x << "," << y;
    }

    GameHarness& h_;
    engine::OffscreenCapture partial_{640, 1136}, whole_{640, 1136};
};

TEST(PartialRedrawGame, SeededFramesMatchWholeRedrawsPixelForPixel) {
    GameHarness h;
    Twins twins(h);
    twins.play(150, "menu entry and idle");
    ASSERT_TRUE(h.press("Icon_Start01"));
    twins.play(60, "help pages");
    ASSERT_TRUE(h.press("helpClose"));
    std::mt19937 rng(5);
    const auto taps = [&](int i) {
        if (i % 17 == 0) h.tap({std::uniform_real_distribution<float>(40, 600)(rng), 500});
    };
    twins.play(400, "play", taps);
    ASSERT_TRUE(h.press("Icon_Pause01"));
    twins.play(40, "pause panel");
    ASSERT_TRUE(h.press("Icon_PaStart01"));
    // A board full to the top without a match: the game ends soon.
    auto* game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
    ASSERT_TRUE(game);
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < game->MAX_ROW - 1; ++r)
        rows.push_back(r % 2 ? std::vector<int>{1, 2, 3, 4, 1, 2} : std::vector<int>{3, 4, 1, 2, 3, 4});
    game->fixtureBoard(rows);
    twins.play(300, "game over and result");
    EXPECT_EQ(h.ui().currentUIName, UIManager::uiName::UI_RESULT);
}

} // namespace
