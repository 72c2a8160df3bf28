// The falling block: spawn and its strip, the preview, the fall and its landing, sideways
// moves with their refusals, the column highlight and its landing marker. Where a move may
// go is the model's rule, tested in tests/board.
#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kMaxRow = 16;  // on the default 640 x 1136 frame

engine::Node* preview(FightLy& g) { return g.uiNode->getChildByTag(FightLy::UPTIP_TAG); }

} // namespace

TEST(FallingSpawn, StripStretchesAboutItsBottomMiddleAndShrinksBeforeTheFirstStep) {
    BoardFixture f;
    FightLy& g = *f.game;
    const float factors[] = {17, 15, 13, 11, 9, 7};
    for (int col = 1; col <= 6; ++col) {
        SCOPED_TRACE(testing::Message() << "spawn column " << col);
        const int merges = f.soundCount("merge.wav");
        f.begin(BoardRows{}, std::make_pair(2, col));
        ASSERT_NE(g._curNode, nullptr);
        EXPECT_EQ(g._curNode->tag(), g.getTag(kMaxRow, col));
        EXPECT_EQ(g.cell(kMaxRow, col).val, 2);
        EXPECT_EQ(g._curNode->position(), (engine::Vec2{g.getX(col), g.getY(kMaxRow)}));
        EXPECT_FALSE(g._canTouch);
        EXPECT_EQ(f.soundCount("merge.wav"), merges + 1);

        engine::Node* strip = preview(g);
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->scaleX(), factors[col - 1]);
        EXPECT_FLOAT_EQ(strip->scaleY(), 1);
        const float w = strip->size().width;
        EXPECT_FLOAT_EQ(w, 106);
        EXPECT_FLOAT_EQ(strip->size().height, 69 / 2.5f);
        // Its scaled span, centred on the spawn column.
        const float middle = strip->position().x + (0.5f - strip->anchor().x) * w * strip->scaleX();
        EXPECT_FLOAT_EQ(middle, g.getX(col) + w / 2);
        EXPECT_FLOAT_EQ(strip->position().y - strip->anchor().y * strip->size().height,
                        g.getY(kMaxRow) - 0.2f * 69);
        const float left = middle - w * strip->scaleX() / 2;
        EXPECT_FLOAT_EQ(middle + w * strip->scaleX() / 2, 6 * 106 - 1 + 3 * 106) << "three cells past the right edge";
        if (col == 5) {
            EXPECT_FLOAT_EQ(left, -1) << "starts at the board's left edge";
        }
        if (col == 6) {
            EXPECT_FLOAT_EQ(left, g.getX(3));
        }

        // Just before 0.5 s the block still waits in the spawn row; at 0.5 s it takes its step.
        f.h.step(29 / 60.0);
        EXPECT_EQ(g._curNode->position().y, g.getY(kMaxRow));
        EXPECT_GT(preview(g)->scaleX(), 1);
        f.h.frame();
        EXPECT_FLOAT_EQ(g._curNode->position().y, g.getY(kMaxRow) - 69 / 2.5f);
        EXPECT_TRUE(g._canTouch);
        engine::Node* next = preview(g);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, strip) << "the next kind's preview replaces the strip";
        EXPECT_EQ(next->opacity(), 0) << "the next preview fades in after 0.3 s";
        EXPECT_FLOAT_EQ(next->scaleX(), 6);
        EXPECT_FLOAT_EQ(next->position().x, 0);
        EXPECT_FLOAT_EQ(next->position().y, g.getY(kMaxRow) - 0.2f * 69);
        EXPECT_EQ(g._curDstRow, 1) << "falling toward the bottom of an empty column";
    }
}

TEST(FallingSpawn, FirstSpawnDrawsTwoKindsLaterSpawnsOne) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.begin(BoardRows{});
    // The spawn's draws, in order, on a copy of the generator: a kind (1 to 100, then a
    // colour for 1 to 90), the column, then the block's own draw of 1 to 100.
    auto drawKind = [](engine::Random& r) {
        const int v = r.range(1, 100);
        return v >= 96 ? 6 : v >= 91 ? 5 : r.range(1, 4);
    };
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "no next kind drawn yet" : "the preview's kind");
        if (first) g._nextNodeId = 0;
        const int previous = g._nextNodeId;
        const int previousCol = g.getPosByTag(g._curNode->tag()).second;
        engine::Random e = f.h.app().random();
        const int kind = first ? drawKind(e) : previous;
        const int next = drawKind(e);
        const int col = e.range(1, 6);
        e.range(1, 100);
        f.h.log().clearCaptured();
        g.appear();  // a spawn while a block still falls drops that block
        ASSERT_NE(g._curNode, nullptr);
        EXPECT_EQ(g._curNode->tag(), g.getTag(kMaxRow, col));
        EXPECT_EQ(g.cell(kMaxRow, col).val, kind);
        EXPECT_EQ(g._nextNodeId, next);
        EXPECT_EQ(f.h.app().random().range(1, 1 << 30), e.range(1, 1 << 30)) << "no other draw";
        // The dropped block's model cell went to the sweep before the spawn.
        EXPECT_TRUE(f.h.log().contains("[error] FightLy:checkNodeTable\t16\t" + std::to_string(previousCol)));
    }
}

TEST(FallingSpawn, TopVisibleRowTakenEndsTheGameWithoutASpawn) {
    struct Case {
        int row;
        int col;
        bool over;
    };
    const Case cases[] = {{kMaxRow - 1, 1, true}, {kMaxRow - 1, 6, true}, {kMaxRow - 2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block in " << c.row << "," << c.col);
        BoardFixture f;
        FightLy& g = *f.game;
        BoardRows rows(static_cast<std::size_t>(c.row), std::vector<int>(6, 0));
        rows[c.row - 1][c.col - 1] = 3;
        f.begin(rows);
        EXPECT_EQ(g._curNode != nullptr, !c.over);
        EXPECT_EQ(f.soundCount("merge.wav"), c.over ? 0 : 1);
    }
}

TEST(FallingFall, SpawnToRowOneTakes7Point3SecondsAndTheLandingSpawnsTheNext) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(BoardRows{}, 3, 4);
    g.fixtureNext(2, 1);  // the block after it spawns elsewhere
    engine::Node* block = g._curNode;
    ASSERT_NE(block, nullptr);
    int frames = 0;
    while (g._curNode == block && frames < 600) {
        // During the fall the kind stays in the spawn row of the model.
        EXPECT_EQ(g.cell(kMaxRow, 4).val, 3);
        EXPECT_EQ(g.cell(1, 4).val, 0);
        f.h.frame();
        ++frames;
    }
    const double seconds = frames / 60.0;
    EXPECT_GT(seconds, 7.2);
    EXPECT_LT(seconds, 7.4);
    EXPECT_EQ(g.cell(1, 4).val, 3);
    EXPECT_EQ(g.cell(kMaxRow, 4).val, 0);
    EXPECT_EQ(g.blockNode(g.getTag(1, 4)), block);
    EXPECT_EQ(block->position(), (engine::Vec2{g.getX(4), g.getY(1)}));
    EXPECT_EQ(f.soundCount("down.mp4"), 1);
    EXPECT_NE(g._curNode, nullptr) << "nothing cleared, so the next block spawned";
    EXPECT_EQ(g._curDstRow, 0);
}

TEST(FallingFall, LandsOnTheColumnStackAndTheFasterSpeedShortensTheFall) {
    // Column 2 holds 5 blocks: the block comes to rest in row 6.
    for (float speed : {2.0f, 52.0f}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        BoardFixture f;
        FightLy& g = *f.game;
        f.beginFalling(checkerColumns({0, 5, 0, 0, 0, 0}), 3, 2);
        engine::Node* block = g._curNode;
        g._speedY = speed;
        g.dropOff(2);
        EXPECT_EQ(g._curDstRow, 6);
        const double expected = (kMaxRow - 0.4 - 6) / speed;
        f.h.step(expected - 2 / 60.0);
        EXPECT_EQ(g._curNode, block) << "still falling";
        f.h.step(4 / 60.0);
        EXPECT_NE(g._curNode, block);
        EXPECT_EQ(g.cell(6, 2).val, 3);
        EXPECT_EQ(block->position(), (engine::Vec2{g.getX(2), g.getY(6)}));
    }
}

TEST(FallingSideways, MovesAreAllOrNothingAndRefusalsStaySilent) {
    struct Case {
        const char* what;
        std::vector<int> heights;  // filled rows per column
        int fromCol;
        int targetCol;
        bool accepted;
    };
    // The block is held with its bottom edge 10 points below row 8's: position row 8.
    const Case cases[] = {
        {"open neighbour", {0, 0, 0, 0, 0, 0}, 2, 1, true},
        {"open, two columns at once", {0, 0, 0, 0, 0, 0}, 2, 4, true},
        {"beside the block occupied", {0, 0, 10, 0, 0, 0}, 2, 3, false},
        {"same column", {0, 0, 0, 0, 0, 0}, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardFixture f;
        FightLy& g = *f.game;
        f.beginFalling(checkerColumns(c.heights), 3, c.fromCol);
        const float y = g.getY(8) - 10;
        f.holdBlockAt(g.getX(c.fromCol), y);
        const int moves = f.soundCount("move.mp3");
        g.translation(f.middleOf(8, c.targetCol).x, false);

        // The highlight shows the target column either way.
        EXPECT_FLOAT_EQ(g._bgNode->position().x, g.getX(c.targetCol));
        EXPECT_FLOAT_EQ(g._bgNode->position().y, 100);
        const int endCol = c.accepted ? c.targetCol : c.fromCol;
        EXPECT_EQ(g._curNode->position(), (engine::Vec2{g.getX(endCol), y}));
        EXPECT_EQ(f.soundCount("move.mp3"), moves + (c.accepted ? 1 : 0));
        if (c.accepted) {
            // The kind moved to the position cell, and a new fall started toward the stack.
            EXPECT_EQ(g._curNode->tag(), g.getTag(8, endCol));
            EXPECT_EQ(g.cell(8, endCol).val, 3);
            EXPECT_EQ(g.cell(kMaxRow, c.fromCol).val, 0);
            EXPECT_EQ(g._curDstRow, g.getMaxPosYAtCol(endCol));
        } else {
            EXPECT_EQ(g._curNode->tag(), g.getTag(kMaxRow, c.fromCol));
            EXPECT_EQ(g.cell(kMaxRow, c.fromCol).val, 3);
        }
    }
}

TEST(FallingSideways, TapSlideEndsInTheTargetColumnAndKeepsFalling) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(BoardRows{}, 1, 1);
    engine::Node* block = g._curNode;
    g.translation(f.middleOf(8, 5).x, true);
    EXPECT_EQ(g._curDstCol, 5);
    EXPECT_EQ(g._curDstRow, 1);
    f.h.step(3 / 60.0);
    EXPECT_GT(block->position().x, g.getX(1));
    EXPECT_LT(block->position().x, g.getX(5));
    EXPECT_EQ(g._curDstCol, 5);
    const float yMid = block->position().y;
    EXPECT_LT(yMid, g.getY(kMaxRow) - 27.6f) << "it falls while it slides";
    f.h.step(4 / 60.0);
    EXPECT_EQ(block->position().x, g.getX(5));
    EXPECT_EQ(g._curDstCol, 0);
    EXPECT_EQ(g.cell(g.getPosByTag(block->tag()).first, 5).val, 1) << "the model move of the slide's end";
    EXPECT_EQ(g._curNode, block);
    f.h.step(8);
    EXPECT_EQ(g.cell(1, 5).val, 1);
    EXPECT_EQ(g.blockNode(g.getTag(1, 5)), block);
}

TEST(FallingSideways, SlideOntoAStackLevelWithTheBlockLandsAtOnce) {
    // Column 1 holds 7 blocks; the block, in column 2 with its bottom edge just below row 8's,
    // slides onto it: the fall's target lies above the block, so the fall ends at once.
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(checkerColumns({7, 0, 0, 0, 0, 0}), 3, 2);
    engine::Node* block = g._curNode;
    f.holdBlockAt(g.getX(2), g.getY(8) - 10);
    g.fixtureNext(1, 6);
    g.translation(f.middleOf(8, 1).x, true);
    EXPECT_NE(g._curNode, block) << "landed inside the call, and the next block spawned";
    EXPECT_EQ(g.cell(8, 1).val, 3);
    EXPECT_EQ(g.cell(kMaxRow, 2).val, 0);
    EXPECT_EQ(g.blockNode(g.getTag(8, 1)), block);
    EXPECT_EQ(block->position(), (engine::Vec2{g.getX(1), g.getY(8)}));
    EXPECT_EQ(block->runningActionCount(), 0u);
}

TEST(FallingHighlight, MarkerStandsWhereABlockDroppedIntoTheColumnWouldRest) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(checkerColumns({0, 5, kMaxRow - 2, kMaxRow - 2, 2, 0}), 5, 6);  // a wild block
    g.cell(kMaxRow - 1, 4).val = 1;  // higher than the column height looks
    const int rest[] = {1, 6, kMaxRow - 1, kMaxRow - 1, 3, 1};
    for (int col = 1; col <= 6; ++col) {
        g.showBG(f.middleOf(3, col).x);
        EXPECT_FLOAT_EQ(g._bgNode->position().x, g.getX(col));
        engine::Node* marker = g._bgNode->getChildByTag(FightLy::MARKER_TAG);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(g._bgNode->children().size(), 1u) << "one marker at a time";
        EXPECT_FLOAT_EQ(marker->position().y, g.getY(rest[col - 1]) - 100) << "column " << col;
        EXPECT_FLOAT_EQ(marker->position().x, 0);
        EXPECT_EQ(marker->size(), (engine::Size{106, 69 / 5.0f}));
        EXPECT_EQ(marker->color(), (engine::Color3{255, 255, 255}));
        EXPECT_EQ(marker->runningActionCount(), 1u) << "the wild animation, restarted";
    }
    // Hidden: the highlight lies wholly left of the screen.
    g.showBG(-1000);
    EXPECT_LT(g._bgNode->position().x + 106, 0);
}

TEST(FallingRecovery, MovesWithoutAFallingBlockLogAndSpawn) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.begin(BoardRows{});
    g._curNode->removeFromParent();
    g._curNode = nullptr;
    f.h.log().clearCaptured();
    g.dropOff(3);
    EXPECT_TRUE(f.h.log().contains("[error] FightLy:isCurNodeExist"));
    ASSERT_NE(g._curNode, nullptr) << "the next block spawned";
    EXPECT_EQ(g.getPosByTag(g._curNode->tag()).first, kMaxRow);
}

TEST(FallingRecovery, RestingDuringASlideWaitsForTheSlideToLand) {
    // The block's tag cell sits right on column 3's stack while a slide is under way: the
    // fall is not restarted and nothing lands; the slide's own end resolves it.
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(checkerColumns({0, 0, 4, 0, 0, 0}), 3, 3);
    engine::Node* block = g._curNode;
    f.holdBlockAt(g.getX(3), g.getY(5));
    block->setTag(g.getTag(5, 3));
    g.cell(5, 3).val = 3;
    g.cell(kMaxRow, 3).val = 0;
    g._curDstCol = 4;
    f.h.log().clearCaptured();
    g.dropOff(3);
    EXPECT_TRUE(f.h.log().contains("[error] FightLy:dropOff return!!!!!!!!!!!!4"));
    EXPECT_EQ(g._curNode, block);
    EXPECT_EQ(block->runningActionCount(), 0u);
    EXPECT_EQ(f.soundCount("down.mp4"), 0);

    g._curDstCol = 0;
    g.dropOff(3);
    EXPECT_NE(g._curNode, block) << "without a slide the resting block lands";
    EXPECT_EQ(f.soundCount("down.mp4"), 1);
    EXPECT_EQ(g.cell(5, 3).val, 3);
}
