// The looks that help the board read at a glance: the bevel over every block, the preview's
// symbol kept on the screen, and the chain marks. Looks only: the model and the score are
// checked to stay as they would be without them.
#include "FlowFixture.h"

#include "board/BlockEdge.h"
#include "board/ChainMarker.h"

#include "engine/core/Label.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct Device {
    int width, height;
};
const Device kDevices[] = {{640, 1136}, {640, 960}, {768, 1024}, {1080, 1920}};

GameHarness::Config on(Device d) {
    GameHarness::Config c;
    c.frameWidth = d.width;
    c.frameHeight = d.height;
    return c;
}

TEST(BoardLooks, EveryBlockWearsAnEdgeOfItsOwnSize) {
    for (Device d : kDevices) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        FlowGame g(on(d));
        int blocks = 0;
        for (const auto& child : g.game->uiNode->children()) {
            if (child->tag() < 1 || child->tag() > g.game->MAX_ROW * FightLy::MAX_COL) continue;
            ++blocks;
            const engine::Node* edge = child->getChildByTag(BLOCK_EDGE_TAG);
            ASSERT_NE(edge, nullptr);
            EXPECT_NEAR(edge->size().width * edge->scaleX(), g.game->NODE_WIDTH, 0.01);
            EXPECT_NEAR(edge->size().height * edge->scaleY(), g.game->NODE_HEIGHT, 0.01);
            EXPECT_EQ(edge->position(), (engine::Vec2{0, 0}));
        }
        EXPECT_GT(blocks, FightLy::MAX_COL) << "the initial rows and the falling block";
    }
}

// The preview strip stands partly above the screen; its symbol lies wholly on it.
TEST(BoardLooks, PreviewSymbolIsNeverCutByTheTopEdge) {
    for (Device d : kDevices) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        FlowGame g(on(d));
        g.h.app().store().setBool(FightLy::SYMBOLS_KEY, true);
        g.game->fixtureNext(1, 3);
        g.game->fixtureBoard({});
        g.h.step(0.8);  // past the spawn: the strip shows the next kind
        engine::Node* tip = g.game->uiNode->getChildByTag(FightLy::UPTIP_TAG);
        ASSERT_NE(tip, nullptr);
        ASSERT_LE(g.game->_nextNodeId, g.game->colorCount()) << "a colour comes next with this seed";
        engine::Node* symbol = tip->getChildByTag(FightLy::SYMBOL_TAG);
        ASSERT_NE(symbol, nullptr);
        const float top = symbol->convertToWorldSpace({0, symbol->size().height}).y;
        const float bottom = symbol->convertToWorldSpace({0, 0}).y;
        EXPECT_LE(top, g.h.app().canvasSize().height);
        EXPECT_GE(bottom, tip->position().y);
        EXPECT_GT(top - bottom, 6.0f) << "still big enough to read";
    }
}

// Relative luminance of an sRGB colour (0 black to 1 white).
double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Each symbol laid over each colour of each palette: its most distinct pixel stands out from
// the block by at least 3 : 1 (the usual floor for shapes that must be recognised).
TEST(BoardLooks, EverySymbolStandsOutOnEveryColourOfEveryPalette) {
    for (const char* file : {"sym_circle.png", "sym_triangle.png", "sym_square.png", "sym_diamond.png"}) {
        const auto symbol = engine::Image::load(std::string(TILVANE_SOURCE_DIR) + "/res/ui/" + file);
        ASSERT_TRUE(symbol) << file;
        for (const auto& palette : FightLy::colors) {
            for (const engine::Color4& block : palette) {
                SCOPED_TRACE(std::string(file) + " on " + std::to_string(block.r) + "," + std::to_string(block.g) +
                             "," + std::to_string(block.b));
                const double under = luminance(block.r, block.g, block.b);
                double best = 1;
                for (int y = 0; y < symbol->height(); ++y)
                    for (int x = 0; x < symbol->width(); ++x) {
                        const std::uint32_t p = symbol->pixelRGBA(x, y);
                        const double a = (p & 0xff) / 255.0;
                        auto over = [&](int shift, double c) { return ((p >> shift) & 0xff) * a + c * (1 - a); };
                        best = std::max(best, contrast(luminance(over(24, block.r), over(16, block.g), over(8, block.b)), under));
                    }
                EXPECT_GE(best, 3.0);
            }
        }
    }
}

int marks(const FightLy& f) {
    int n = 0;
    for (const auto& c : f.uiNode->children()) n += c->tag() == ChainMarker::MARK_TAG;
    return n;
}

std::string markText(const FightLy& f) {
    const engine::Node* m = f.uiNode->getChildByTag(ChainMarker::MARK_TAG);
    if (!m) return "";
    for (const auto& c : m->children())
        if (auto* l = dynamic_cast<const engine::Label*>(c.get())) return l->text();
    return "";
}

// A 1 on column 1 clears with two 1s (18 points); the 2 above column 2 then drops onto two
// 2s and clears too (18 more): the second clear of the cycle is marked "x2", the first not.
TEST(BoardLooks, TheSecondClearOfACycleIsMarkedAndTheScoreStaysItsOwn) {
    FlowGame g;
    g.h.app().director().scheduler().cancel(g.game->_handlerGrowUp);
    loadChainBoard(g);
    int seen = 0;
    std::string text;
    long long scoreAtMark = -1;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        g.h.frame();
        if (marks(*g.game) > 0 && seen == 0) {
            text = markText(*g.game);
            scoreAtMark = g.game->_score;
        }
        seen = std::max(seen, marks(*g.game));
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, "x2");
    EXPECT_EQ(scoreAtMark, 36) << "marked with the chain's own clear, which scores as always";
    EXPECT_EQ(g.game->_score, 36);
    EXPECT_EQ(marks(*g.game), 0) << "the mark is gone after a moment";
    EXPECT_EQ(g.disagreement(), "");
}

} // namespace
