// The colour-blind symbols: a look on the colour blocks only, switched on the pause panel or
// by the settings' default, and never a change of the game itself.
#include "FlowFixture.h"

#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

using Phase = engine::TouchEvent::Phase;

// The symbol child of a node, or nullptr.
engine::Sprite* symbolOf(engine::Node* n) {
    return n ? dynamic_cast<engine::Sprite*>(n->getChildByTag(FightLy::SYMBOL_TAG)) : nullptr;
}

// The same taps and swipes for every game of a test, with time passing between them.
void play(GameHarness& h) {
    for (int i = 0; i < 6; ++i) {
        h.tap({static_cast<float>(60 + 100 * i), 600});
        h.step(0.4);
        h.touch(Phase::Began, {320, 900});
        h.touch(Phase::Moved, {320, 780});
        h.touch(Phase::Ended, {320, 700});
        h.step(1.3);
    }
}

// Every block on the board has a symbol exactly when it is a colour kind and the option is on.
void expectSymbols(FlowGame& g, bool on) {
    std::set<const engine::Image*> images;
    int colourBlocks = 0;
    for (int r = 1; r <= g.game->MAX_ROW; ++r)
        for (int c = 1; c <= FightLy::MAX_COL; ++c) {
            const int kind = g.game->cell(r, c).val;
            engine::Node* node = g.game->blockNode(g.game->getTag(r, c));
            if (kind <= 0 || !node) continue;
            engine::Sprite* s = symbolOf(node);
            const bool colour = kind <= g.game->colorCount();
            colourBlocks += colour;
            EXPECT_EQ(s != nullptr, on && colour) << "row " << r << " col " << c << " kind " << kind;
            if (s) {
                ASSERT_TRUE(s->image()) << "the symbol picture of kind " << kind << " is missing";
                images.insert(s->image().get());
                EXPECT_EQ(s->color(), (engine::Color3{255, 255, 255})) << "the block's colour stays off its symbol";
            }
        }
    EXPECT_GT(colourBlocks, 0);
    if (on) {
        EXPECT_EQ(images.size(), 4u) << "one distinct symbol per colour kind";
    }
}

std::string settingsWith(const std::string& dir, bool on) {
    const std::string file = dir + "/settings.json";
    std::ofstream(file) << "{\"colourBlindSymbols\": " << (on ? "true" : "false") << "}";
    return file;
}

} // namespace

TEST(Symbols, TheOptionChangesNoBoardStateOverASeededGame) {
    TempDir dir;
    GameHarness::Config on;
    on.settingsFile = settingsWith(dir.path(), true);
    FlowGame plain;
    FlowGame marked(on);
    ASSERT_EQ(plain.game->dumpBoard(), marked.game->dumpBoard());
    play(plain.h);
    play(marked.h);
    EXPECT_EQ(plain.game->dumpBoard(), marked.game->dumpBoard());
    FlowGame idle;
    idle.h.step(6 * (1.0 / 60 + 0.4 + 1.3));
    EXPECT_NE(plain.game->dumpBoard()["cells"], idle.game->dumpBoard()["cells"]) << "the inputs played the game";
    EXPECT_EQ(plain.h.app().store().all().count("colourBlindSymbols"), 0u);
    expectSymbols(plain, false);
    expectSymbols(marked, true);
}

TEST(Symbols, OnColourBlocksPreviewAndMarkerOnlyNeverWildOrBomb) {
    TempDir dir;
    GameHarness::Config on;
    on.settingsFile = settingsWith(dir.path(), true);
    FlowGame g(on);
    const int wild = g.game->wildKind(), bomb = g.game->bombKind();
    ASSERT_EQ(g.game->colorCount(), 4);
    // Each colour kind, the wild and the bomb block, twice over.
    g.game->fixtureNext(2, 3);
    g.game->fixtureBoard({{1, 2, 3, 4, wild, bomb}, {bomb, wild, 4, 3, 2, 1}});
    g.h.step(0.1);
    expectSymbols(g, true);

    // The preview and the landing marker follow their kinds.
    for (int kind : {1, 3, wild, bomb}) {
        g.game->UpColorTip(kind, false);
        EXPECT_EQ(symbolOf(g.game->uiNode->getChildByTag(FightLy::UPTIP_TAG)) != nullptr, kind <= 4) << kind;
    }
    g.game->UpColorTip(3, false);
    engine::Node* tip = g.game->uiNode->getChildByTag(FightLy::UPTIP_TAG);
    engine::Sprite* tipSymbol = symbolOf(tip);
    ASSERT_TRUE(tipSymbol);
    // Fitted to the strip's height and not stretched with it.
    EXPECT_FLOAT_EQ(tipSymbol->scaleX() * tip->scaleX(), tipSymbol->scaleY() * tip->scaleY());
    EXPECT_LE(tipSymbol->size().height * tipSymbol->scaleY(), tip->size().height);
    ASSERT_TRUE(g.game->_bgNode && g.game->_curNode);
    g.game->showBG(g.game->_curNode->position().x + 1);
    engine::Node* marker = g.game->_bgNode->getChildByTag(FightLy::MARKER_TAG);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(symbolOf(marker)) << "the falling block is kind 2";
    EXPECT_LE(symbolOf(marker)->size().height * symbolOf(marker)->scaleY(), marker->size().height);
}

TEST(Symbols, ThePauseButtonFlipsTheStoredOptionAndTheBlocksFollow) {
    TempDir dir, data;
    GameHarness::Config c;
    c.dataDir = data.path();
    c.settingsFile = settingsWith(dir.path(), false);
    auto g = std::make_unique<FlowGame>(c);
    auto* button = dynamic_cast<engine::Button*>(g->h.find("Button_symbols"));
    ASSERT_TRUE(button);
    auto shows = [&] { return button->currentTextureName(); };
    expectSymbols(*g, false);
    EXPECT_EQ(shows(), "Icon_PaSymbolsOff01.png");
    ASSERT_TRUE(g->h.press("Icon_Pause01"));
    g->h.step(0.1);
    ASSERT_TRUE(g->h.press("Button_symbols"));
    EXPECT_TRUE(g->h.app().store().getBool("colourBlindSymbols", false));
    expectSymbols(*g, true);
    EXPECT_EQ(shows(), "Icon_PaSymbols01.png");
    const auto before = g->game->dumpBoard();
    ASSERT_TRUE(g->h.press("Button_symbols"));
    EXPECT_FALSE(g->h.app().store().getBool("colourBlindSymbols", true));
    expectSymbols(*g, false);
    EXPECT_EQ(shows(), "Icon_PaSymbolsOff01.png");
    EXPECT_EQ(g->game->dumpBoard(), before);

    // The stored choice wins over the settings' default in the next process.
    g.reset();
    GameHarness::Config again = c;
    again.settingsFile = settingsWith(dir.path(), true);
    FlowGame next(again);
    expectSymbols(next, false);
    auto* nextButton = dynamic_cast<engine::Button*>(next.h.find("Button_symbols"));
    ASSERT_TRUE(nextButton);
    EXPECT_EQ(nextButton->currentTextureName(), "Icon_PaSymbolsOff01.png");

    // A default of on shows the button on from the game's start.
    GameHarness::Config fresh;
    fresh.settingsFile = settingsWith(dir.path(), true);
    FlowGame onByDefault(fresh);
    auto* onButton = dynamic_cast<engine::Button*>(onByDefault.h.find("Button_symbols"));
    ASSERT_TRUE(onButton);
    EXPECT_EQ(onButton->currentTextureName(), "Icon_PaSymbols01.png");
}
