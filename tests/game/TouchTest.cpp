// Touch control of the falling block: tap moves, gesture classification, sideways and
// vertical swipes, and touches that must not steer.
#include "BoardFixture.h"

#include <gtest/gtest.h>

using Phase = engine::TouchEvent::Phase;

namespace {

// Sends raw touch phases to the harness and reads the answer back from the game's own nodes.
// Nothing here lets time pass, so tests call h.step wherever a delay or an animation has to run.
struct TouchBoard : BoardFixture {
    // An empty board with a block of kind 1 falling in column 1, past its spawn animation.
    void start(int col = 1) { beginFalling(BoardRows{}, 1, col); }
    void down(engine::Vec2 p) { h.touch(Phase::Began, p); }
    void move(engine::Vec2 p) { h.touch(Phase::Moved, p); }
    void up(engine::Vec2 p) { h.touch(Phase::Ended, p); }
    // Taken from where the node stands on screen, not from _curDstCol, so during a slide it can
    // differ from the column the block is heading for.
    int blockCol() const { return game->getPosByPt(game->_curNode->position()).second; }
    // Hidden means parked more than one block width left of x = 0; the node's visible flag is not
    // consulted.
    bool highlightHidden() const { return game->_bgNode->position().x + game->NODE_WIDTH < 0; }
};

} // namespace

// Each case feeds four positions and judges only the last answer. The cases pin the threshold (a
// step of 4.9 counts as still, 5 as movement), the tie (6 by 6 is neither) and the mix: one
// sideways and one vertical step give TOUCH_OFFSET in either order. An upward step also gives
// TOUCH_MOVEDOWN.
TEST(TouchTrend, TwoStepsOfTheWindowDecide) {
    struct Case {
        const char* what;
        engine::Vec2 first, second;  // the two steps of the window
        int trend;
    };
    const Case cases[] = {
        {"6 right 6 down: neither", {6, -6}, {6, -6}, FightLy::TOUDH_ORIGIN},
        {"6 right 7 up: vertical", {6, 7}, {6, 7}, FightLy::TOUCH_MOVEDOWN},
        {"straight down", {0, -12}, {1, -9}, FightLy::TOUCH_MOVEDOWN},
        {"sideways", {-20, 3}, {-8, 0}, FightLy::TOUCH_OFFSET},
        {"below 5 points both ways", {4, 4}, {-4.9f, 0}, FightLy::TOUDH_ORIGIN},
        {"5 points count", {5, 0}, {0, 5}, FightLy::TOUCH_OFFSET},
        {"sideways then vertical", {10, 0}, {0, 10}, FightLy::TOUCH_OFFSET},
        {"vertical then sideways", {0, 10}, {10, 0}, FightLy::TOUCH_OFFSET},
        {"sideways then still", {10, 0}, {1, 1}, FightLy::TOUDH_ORIGIN},
        {"still then vertical", {1, 1}, {0, -30}, FightLy::TOUDH_ORIGIN},
    };
    TouchBoard f;
    f.start();
    FightLy& g = *f.game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one game, so points left by the case before would fill the window early
        // and shift every answer.
        g._tbTouchPt.clear();
        // The first three positions only fill the window; the fourth drops the oldest.
        const engine::Vec2 p0{300, 500}, p1{200, 400};
        const engine::Vec2 p2 = p1 + c.first, p3 = p2 + c.second;
        EXPECT_EQ(g.getTouchTrend(p0.x, p0.y), FightLy::TOUDH_ORIGIN);
        EXPECT_EQ(g.getTouchTrend(p1.x, p1.y), FightLy::TOUDH_ORIGIN);
        EXPECT_EQ(g.getTouchTrend(p2.x, p2.y), FightLy::TOUDH_ORIGIN);
        EXPECT_EQ(g.getTouchTrend(p3.x, p3.y), c.trend);
        // The window keeps p1, p2 and p3, whose two steps are exactly c.first and c.second. The
        // 100 by 100 jump from p0 to p1 must have no part in the trend.
        ASSERT_EQ(g._tbTouchPt.size(), 3u);
        EXPECT_EQ(g._tbTouchPt.front(), p1);
    }
}

// Plays a whole touch per case and looks at its lasting effects. A vertical lock adds 50 to the
// starting speed of 2 and leaves the column alone; a sideways lock keeps the speed and moves the
// block to the finger; no lock changes neither.
TEST(TouchGesture, MovesLockOneTrendPerTouch) {
    struct Case {
        const char* what;
        std::vector<engine::Vec2> steps;  // between move positions, starting at the touch
        float speed;                      // _speedY afterwards
        bool followsFinger;               // the block ends in the finger's column
    };
    const Case cases[] = {
        {"small steps never lock", std::vector<engine::Vec2>(6, {3, -3}), 2, false},
        {"6 right 6 down never locks", std::vector<engine::Vec2>(6, {6, -6}), 2, false},
        {"6 right 7 up is vertical", std::vector<engine::Vec2>(6, {6, 7}), 52, false},
        {"a long vertical swipe speeds once", std::vector<engine::Vec2>(12, {0, -15}), 52, false},
        {"mixed steps lock sideways", {{0, 0}, {12, 0}, {0, 12}, {12, 0}, {0, -12}, {12, 0}, {0, 12}}, 2, true},
        {"sideways, then vertical stays sideways", {{20, 0}, {20, 0}, {20, 0}, {20, 0}, {0, -40}, {0, -40}, {0, -40}}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh board per case, as a raised speed or a moved block would otherwise carry over
        // into the next one.
        TouchBoard f;
        f.start(1);
        FightLy& g = *f.game;
        // Begun over column 4, so a tap move that fired would show.
        engine::Vec2 p = f.middleOf(8, 4);
        f.down(p);
        for (engine::Vec2 s : c.steps) {
            p = p + s;
            f.move(p);
        }
        f.up(p);
        EXPECT_TRUE(f.highlightHidden()) << "the end of a touch hides the highlight";
        // Longer than the 0.1 s tap delay, so a tap move wrongly left pending would have put the
        // block in column 4 by now.
        f.h.step(0.2);
        EXPECT_FLOAT_EQ(g._speedY, c.speed);
        EXPECT_EQ(f.blockCol(), c.followsFinger ? g.columnOfX(p.x) : 1);
        if (c.speed > 2) {
            EXPECT_EQ(g._curDstRow, 1) << "the fall is re-targeted at the new speed";
        }
    }
}

// Two swipes act on the same block with no time passing between them. Each has eight moves but may
// add 50 only once: 2 + 50 = 52, then 52 + 50 = 102.
TEST(TouchGesture, VerticalSwipeSpeedsTheFallOncePerTouch) {
    TouchBoard f;
    f.start(2);
    FightLy& g = *f.game;
    engine::Node* block = g._curNode;
    for (float expected : {52.0f, 102.0f}) {
        engine::Vec2 p = f.middleOf(10, 2);
        f.down(p);
        for (int i = 0; i < 8; ++i) {
            p = p + engine::Vec2{0, -20};
            f.move(p);
        }
        f.up(p);
        EXPECT_FLOAT_EQ(g._speedY, expected);
    }
    // At 102 rows a second the rest of the fall takes a fraction of a second.
    f.h.step(0.2);
    // A different current node shows that the swiped block has landed and the next one has
    // spawned.
    EXPECT_NE(g._curNode, block);
    EXPECT_EQ(g.cell(1, 2).val, 1);
    EXPECT_FLOAT_EQ(g._speedY, 2) << "the next spawn sets the speed back";
}

// A swipe that interrupts a slide must drop the block in the column it is sliding to, with the
// landing row worked out for that column. Here column 2 holds five blocks, so the block belongs in
// row 6; a row worked out for the empty column 1 would put it among them.
TEST(TouchGesture, VerticalSwipeDuringATapSlideFallsIntoTheColumnItSlidesTo) {
    TouchBoard f;
    // Column 2 stands five blocks high; the block falls in the empty column 1.
    f.beginFalling(checkerColumns({0, 5, 0, 0, 0, 0}), 3, 1);
    FightLy& g = *f.game;
    f.h.step(4.0);  // down to about row 7.5, two rows above column 2
    f.down(f.middleOf(8, 2));
    f.up(f.middleOf(8, 2));
    // Seven frames are about 0.117 s, just past the 0.1 s tap delay, so the slide has begun but is
    // not over.
    f.h.step(7.0 / 60);  // the tap's slide toward column 2 is under way
    ASSERT_EQ(g._curDstCol, 2);
    engine::Vec2 p = f.middleOf(8, 4);
    f.down(p);
    // Four moves are the fewest that can lock a trend: three fill the window and the fourth is
    // judged.
    for (int i = 0; i < 4; ++i) f.move(p = p + engine::Vec2{0, -20});
    f.up(p);
    f.h.step(1.0);
    EXPECT_EQ(g.cell(6, 2).val, 3) << "on top of column 2, not inside it";
    // Blocks are found by a tag made from row and column, so a block that fell inside the column
    // would show as two nodes with one tag.
    for (int row = 1; row <= 5; ++row) {
        int nodes = 0;
        for (const auto& c : g.uiNode->children()) nodes += c->tag() == g.getTag(row, 2);
        EXPECT_EQ(nodes, 1) << "row " << row;
    }
}

// The column is checked after every move, not just at the end, so a block that lags behind or
// jumps ahead is caught. Fourteen steps of 30 carry the finger 420 points, from column 1 to column
// 5, which is four column changes and so four sounds.
TEST(TouchGesture, SidewaysSwipeFollowsTheFingerColumnByColumn) {
    TouchBoard f;
    f.start(1);
    FightLy& g = *f.game;
    const int movesBefore = f.soundCount("move.mp3");
    engine::Vec2 p = f.middleOf(12, 1);
    f.down(p);
    std::vector<int> cols;
    for (int i = 0; i < 14; ++i) {
        p = p + engine::Vec2{30, 2};
        f.move(p);
        cols.push_back(f.blockCol());
        const int expected = i >= 3 ? g.columnOfX(p.x) : 1;  // the first three fill the window
        EXPECT_EQ(cols.back(), expected) << "move " << i + 1;
    }
    f.up(p);
    EXPECT_EQ(cols.back(), 5);
    EXPECT_EQ(f.soundCount("move.mp3") - movesBefore, 4) << "one sound per column change";
}

TEST(TouchTap, MovesTheBlockAfterTheDelayAndShowsTheHighlight) {
    struct Case {
        const char* what;
        float x;
        int blockCol;
        int highlightCol;
        bool sound;
    };
    // Columns are 106 points wide: 3 * 106 + 50 = 368 lies in column 4, and 638 is two points past
    // the sixth column's end at 636. That last tap still places the highlight, at column 7, but
    // moves nothing.
    const Case cases[] = {
        {"another column", 3 * 106 + 50, 4, 4, true},
        {"the block's own column", 50, 1, 1, false},
        {"right of the board", 638, 1, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchBoard f;
        f.start(1);
        FightLy& g = *f.game;
        const int moves = f.soundCount("move.mp3");
        f.h.tap({c.x, 600});
        EXPECT_TRUE(f.highlightHidden());
        EXPECT_EQ(f.blockCol(), 1);
        // Five frames are 0.083 s, short of the delay; the ten after them bring the total to 0.25
        // s, enough for the move to finish.
        f.h.step(5 / 60.0);
        EXPECT_EQ(f.blockCol(), 1) << "not before 0.1 s";
        f.h.step(10 / 60.0);
        EXPECT_EQ(f.blockCol(), c.blockCol);
        EXPECT_FLOAT_EQ(g._bgNode->position().x, g.getX(c.highlightCol));
        EXPECT_EQ(f.soundCount("move.mp3") - moves, c.sound ? 1 : 0);
        EXPECT_EQ(g._actBegan, 0u);
    }
}

// The second tap comes two frames (0.033 s) after the first, inside its delay. Were both to fire,
// the block might still end in column 3, so the single sound is what proves that the first was
// dropped.
TEST(TouchTap, ANewTouchCancelsThePendingTap) {
    TouchBoard f;
    f.start(1);
    FightLy& g = *f.game;
    f.h.tap(f.middleOf(8, 5));
    f.h.step(2 / 60.0);
    f.h.tap(f.middleOf(8, 3));
    f.h.step(0.3);
    EXPECT_EQ(f.blockCol(), 3);
    EXPECT_EQ(f.soundCount("move.mp3"), 1);
    EXPECT_FLOAT_EQ(g._bgNode->position().x, g.getX(3));
}

TEST(TouchIgnored, TouchesDuringTheSpawnOnlyHideTheHighlight) {
    TouchBoard f;
    FightLy& g = *f.game;
    // Uses begin rather than start, which would already have run past the spawn animation.
    f.begin(BoardRows{}, std::make_pair(1, 1));
    ASSERT_FALSE(g._canTouch);
    // The highlight is put on the board first, otherwise the check that the touch hides it would
    // pass without testing anything.
    g.showBG(f.middleOf(3, 3).x);
    ASSERT_FALSE(f.highlightHidden());
    // Begun during the spawn animation: ignored for its whole length, even once it has ended.
    engine::Vec2 p = f.middleOf(8, 4);
    f.down(p);
    EXPECT_TRUE(f.highlightHidden());
    f.h.step(0.6);
    ASSERT_TRUE(g._canTouch);
    // These moves arrive while touches are accepted again, and their 200 points to the right would
    // steer the block if the touch had not been ruled out when it began.
    for (int i = 0; i < 8; ++i) {
        p = p + engine::Vec2{25, 0};
        f.move(p);
    }
    f.up(p);
    f.h.step(0.2);
    EXPECT_EQ(f.blockCol(), 1);
    EXPECT_EQ(f.soundCount("move.mp3"), 0);
}

// A touch belongs to the block that was falling when it began. Both its pending tap move and its
// later moves must leave the next block alone.
TEST(TouchIgnored, ATouchBegunOnALandedBlockDoesNotSteerTheNext) {
    TouchBoard f;
    f.start(1);
    FightLy& g = *f.game;
    engine::Node* first = g._curNode;
    // Fixes the next block in column 1, so any steering shows as another column.
    g.fixtureNext(2, 1);
    engine::Vec2 p = f.middleOf(8, 4);
    f.down(p);  // the tap move is pending
    // The block lands before the tap move fires.
    f.holdBlockAt(g.getX(1), g.getY(1));
    g.exchangeByTag(1);
    ASSERT_NE(g._curNode, first);
    engine::Node* next = g._curNode;
    f.h.step(0.6);  // the tap's delay passes, then the spawn animation ends
    ASSERT_TRUE(g._canTouch);
    EXPECT_EQ(f.blockCol(), 1) << "the tap move was for the landed block";
    // The same finger is still down: no new touch has begun since the first block landed.
    for (int i = 0; i < 8; ++i) {
        p = p + engine::Vec2{25, 0};
        f.move(p);
    }
    f.up(p);
    f.h.step(0.2);
    EXPECT_EQ(g._curNode, next);
    EXPECT_EQ(f.blockCol(), 1);
    EXPECT_FLOAT_EQ(g._speedY, 2);
    EXPECT_EQ(f.soundCount("move.mp3"), 0);
    // The landed block must not be dragged along either; it stays exactly where it came to rest.
    EXPECT_EQ(first->position(), (engine::Vec2{g.getX(1), g.getY(1)}));
}
