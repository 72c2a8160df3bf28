// The board screen's sizing and geometry: sizing by device, cell numbers, cells and points, the
// draws and looks of block kinds and the consistency sweep between the model and the nodes.
// The model's own rules are tested in tests/board.
#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

GameHarness::Config frame(int w, int h) {
    GameHarness::Config c;
    c.frameWidth = w;
    c.frameHeight = h;
    return c;
}

// A fixture with an empty model on a 640 x 1136 frame and no falling block.
struct EmptyBoard : BoardFixture {
    EmptyBoard() {
        game->sizeBoard();
        game->pickPalette();
        game->emptyModel();
    }
};

} // namespace

TEST(BoardSizing, RowsAndCellsFollowTheDevicePixelHeight) {
    struct Case {
        int w, h;
        int maxRow, initRow, nodeW, nodeH;
        float topGap;  // how far getY(MAX_ROW) lies below the canvas top
        const char* logLine;
    };
    const Case cases[] = {
        {640, 1136, 16, 4, 106, 69, 1, "1136\t640\t1136\t640"},
        {640, 960, 14, 3, 126, 79, 9, "960\t640\t1136\t757.333"},
        {1080, 1920, 14, 3, 106, 79, 9, "1920\t1080\t1136\t639"},
        {768, 1024, 12, 3, 142, 94, 2, "1024\t768\t1136\t852"},
        {1536, 2048, 12, 3, 142, 94, 2, "2048\t1536\t1136\t852"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        BoardFixture f(frame(c.w, c.h));
        FightLy& g = *f.game;
        f.h.log().clearCaptured();
        g.sizeBoard();
        EXPECT_EQ(g.MAX_ROW, c.maxRow);
        EXPECT_EQ(g.INIT_ROW, c.initRow);
        EXPECT_EQ(g.NODE_WIDTH, c.nodeW);
        EXPECT_EQ(g.NODE_HEIGHT, c.nodeH);
        EXPECT_FLOAT_EQ(f.h.app().canvasSize().height - g.getY(g.MAX_ROW), c.topGap);
        EXPECT_TRUE(f.h.log().contains(c.logLine)) << "sizing line missing";
        // The initial rows of that device.
        g.pickPalette();
        g.emptyModel();
        g.createInitialRows();
        for (int r = 1; r <= g.MAX_ROW; ++r)
            for (int col = 1; col <= FightLy::MAX_COL; ++col) {
                const int v = g.cell(r, col).val;
                if (r <= c.initRow) {
                    EXPECT_TRUE(v >= 1 && v <= g.wildKind()) << r << "," << col << " holds " << v;
                    EXPECT_NE(g.blockNode(g.getTag(r, col)), nullptr);
                } else {
                    EXPECT_EQ(v, 0);
                }
            }
    }
}

// Cell numbers are the model's (tests/board); here the edges of the cells on the canvas.
TEST(BoardGeometry, CellEdges) {
    EmptyBoard f;
    FightLy& g = *f.game;
    EXPECT_EQ(g._tbNode, board::Board(16, 4)) << "an empty model of the device's rows";
    const float lefts[] = {-1, 105, 211, 317, 423, 529};
    for (int col = 1; col <= 6; ++col) EXPECT_FLOAT_EQ(g.getX(col), lefts[col - 1]);
    for (int row = 1; row <= 16; ++row) EXPECT_FLOAT_EQ(g.getY(row), 100 + 69.0f * (row - 1));
}

TEST(BoardGeometry, PointsMapToCellsAtTheEdges) {
    EmptyBoard f;
    FightLy& g = *f.game;
    for (int row = 1; row <= g.MAX_ROW; ++row)
        for (int col = 1; col <= FightLy::MAX_COL; ++col) {
            const float x = g.getX(col), y = g.getY(row);
            EXPECT_EQ(g.getPosByPt({x, y}), (FightLy::RowCol{row, col}));
            if (row > 1) {
                // Strictly between two bottom edges: the upper row; exactly on one: that row.
                EXPECT_EQ(g.getPosByPt({x, y - 1}).first, row);
                EXPECT_EQ(g.getPosByPt({x, y - 68.5f}).first, row);
                EXPECT_EQ(g.getPosByPt({x, g.getY(row - 1)}).first, row - 1);
            }
            // A left edge up to 2 points right of the column's edge stays in the column.
            EXPECT_EQ(g.getPosByPt({x + 2, y}).second, col);
            EXPECT_EQ(g.getPosByPt({x + 2.5f, y}).second, col + 1);
        }
    EXPECT_EQ(g.getPosByPt({1, 100}).second, 1);
    EXPECT_EQ(g.getPosByPt({2, 100}).second, 2);

    // The column of a touch: c for (c - 1) * 106 + 1 <= x < c * 106 + 1.
    const std::pair<float, int> touches[] = {{1, 1}, {106, 1}, {106.9f, 1}, {107, 2}, {636, 6}, {637, 7}, {0.5f, 0}};
    for (const auto& [x, col] : touches) EXPECT_EQ(g.columnOfX(x), col) << "x = " << x;
    for (int col = 1; col <= 6; ++col) {
        EXPECT_EQ(g.columnOfX(g.getX(col)), col - 1);
        EXPECT_EQ(g.columnOfX(g.getX(col + 1)), col);
    }
}

TEST(BoardDraws, CodesAndKindsOverASeededRun) {
    EmptyBoard f;
    FightLy& g = *f.game;
    const int wild = g.wildKind(), bomb = g.bombKind();
    std::map<int, int> fromMinus1, fromZero, fromRand;
    constexpr int kRuns = 3000;
    for (int i = 0; i < kRuns; ++i) {
        engine::Node* n = g.createNode(-1, 1, 1);
        ++fromMinus1[g.cell(1, 1).val];
        n->removeFromParent();
        n = g.createNode(0, 1, 2);
        ++fromZero[g.cell(1, 2).val];
        n->removeFromParent();
        ++fromRand[g.getRandColorId()];
    }
    EXPECT_EQ(fromMinus1.count(bomb), 0u) << "code -1 never makes a bomb";
    for (const auto* counts : {&fromMinus1, &fromZero, &fromRand}) {
        for (const auto& [kind, n] : *counts) EXPECT_TRUE(kind >= 1 && kind <= bomb) << kind;
        for (int k = 1; k <= 4; ++k) EXPECT_GT(counts->count(k), 0u) << "colour " << k;
    }
    // 10 % wild from -1; 5 % wild and 5 % bomb from 0 and from the spawn draw.
    EXPECT_NEAR(fromMinus1[wild] / double(kRuns), 0.10, 0.025);
    EXPECT_NEAR(fromZero[wild] / double(kRuns), 0.05, 0.02);
    EXPECT_NEAR(fromZero[bomb] / double(kRuns), 0.05, 0.02);
    EXPECT_NEAR(fromRand[wild] / double(kRuns), 0.05, 0.02);
    EXPECT_NEAR(fromRand[bomb] / double(kRuns), 0.05, 0.02);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(fromMinus1[k] / double(kRuns), 0.225, 0.04) << "colour " << k;
}

TEST(BoardDraws, AnExplicitKindStillConsumesOneDraw) {
    EmptyBoard f;
    FightLy& g = *f.game;
    for (int kind = 1; kind <= g.bombKind(); ++kind) {
        engine::Random expected = f.h.app().random();
        expected.range(1, 100);
        g.createNode(kind, 3, 2);
        EXPECT_EQ(g.cell(3, 2).val, kind);
        EXPECT_EQ(f.h.app().random().range(1, 1 << 30), expected.range(1, 1 << 30)) << "kind " << kind;
    }
}

TEST(BoardBlocks, LookPlaceAndAnimationByKind) {
    EmptyBoard f;
    FightLy& g = *f.game;
    const auto palette = g._tbColor;
    ASSERT_EQ(palette.size(), 4u);
    EXPECT_TRUE(std::any_of(std::begin(FightLy::colors), std::end(FightLy::colors), [&](const auto& p) {
        return std::equal(std::begin(p), std::end(p), palette.begin());
    }));
    EXPECT_EQ(FightLy::colors[1][2], (engine::Color4{150, 73, 87, 255}));

    g.cell(2, 4).val = 3;  // whatever the cell held
    engine::Node* colour = g.createNode(2, 2, 4);
    EXPECT_EQ(g.cell(2, 4).val, 2);
    EXPECT_EQ(g.blockNode(g.getTag(2, 4)), colour);
    EXPECT_EQ(colour->parent(), g.uiNode);
    EXPECT_EQ(colour->zOrder(), 100);
    EXPECT_EQ(colour->position(), (engine::Vec2{g.getX(4), g.getY(2)}));
    EXPECT_EQ(colour->anchor(), (engine::Vec2{0, 0}));
    EXPECT_EQ(colour->size(), (engine::Size{106, 69}));
    EXPECT_EQ(colour->color(), palette[1].rgb());
    EXPECT_EQ(colour->runningActionCount(), 0u);

    engine::Node* wild = g.createNode(g.wildKind(), 1, 1);
    engine::Node* bomb = g.createNode(g.bombKind(), 1, 2);
    EXPECT_EQ(wild->color(), (engine::Color3{255, 255, 255}));
    EXPECT_EQ(bomb->color(), (engine::Color3{255, 0, 0}));
    EXPECT_EQ(wild->runningActionCount(), 1u);
    EXPECT_EQ(bomb->runningActionCount(), 1u);
    // The wild cycle: colours 1, 2, 3, each tinted in 0.01 s and held 0.15 s, 0.48 s in all;
    // colour 4 never shows. Sampled in the middle of each hold (frames of 1/60 s).
    const std::pair<int, int> holds[] = {{5, 0}, {15, 1}, {25, 2}, {35, 0}, {44, 1}};
    bool hidden = false;
    int frameNo = 0;
    for (const auto& [at, colourIndex] : holds) {
        while (frameNo < at) {
            f.h.frame();
            ++frameNo;
            EXPECT_NE(wild->color(), palette[3].rgb());
            hidden = hidden || !bomb->isVisible();
        }
        EXPECT_EQ(wild->color(), palette[static_cast<std::size_t>(colourIndex)].rgb()) << "frame " << at;
    }
    EXPECT_TRUE(hidden) << "the bomb blinks";
}

TEST(BoardSweep, RepairsEachBreakWithItsLineAndIsSilentOnAConsistentBoard) {
    EmptyBoard f;
    FightLy& g = *f.game;
    g.createInitialRows();
    const board::Board before = g._tbNode;
    f.h.log().clearCaptured();
    g.checkNodeTable();
    EXPECT_TRUE(f.h.log().captured().empty());
    EXPECT_EQ(g._tbNode, before);
    for (int tag = 1; tag <= 24; ++tag) EXPECT_NE(g.blockNode(tag), nullptr);

    // A kind without its node, and a node standing in an empty cell.
    const int lostKind = g.cell(2, 3).val;
    g.blockNode(g.getTag(2, 3))->removeFromParent();
    g.cell(4, 5).val = 0;
    g.checkNodeTable();
    EXPECT_EQ(g.cell(2, 3).val, 0);
    EXPECT_EQ(g.blockNode(g.getTag(4, 5)), nullptr);
    EXPECT_TRUE(f.h.log().contains("[error] FightLy:checkNodeTable\t2\t3\t" + std::to_string(lostKind)));
    EXPECT_TRUE(f.h.log().contains("[error] FightLy:checkNodeTable\t4\t5"));
    EXPECT_EQ(f.h.log().captured().size(), 2u);
    // Everything else untouched.
    for (int tag = 1; tag <= 24; ++tag) {
        const auto [r, c] = g.getPosByTag(tag);
        if ((r == 2 && c == 3) || (r == 4 && c == 5)) continue;
        EXPECT_EQ(g.cell(r, c).val, before.kind(r, c));
        EXPECT_NE(g.blockNode(tag), nullptr);
    }
}
