// The flow of a game on the game screen: its construction, game start, score and level,
// the rising rows on the growth timer, pause panel, game over with the hand-over to the
// result screen, and the share picture. Games are started through the screen manager, as
// the menu and the result screen start them.
#include "FlowFixture.h"
#include "RunTilvane.h"

#include "screens/ResultLy.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Rows = std::vector<std::vector<int>>;

// Gives null both for a missing node and for a node of another type, so one ASSERT_NE on the
// result covers both cases.
engine::Label* labelOf(engine::Node* n) { return dynamic_cast<engine::Label*>(n); }

// Column `col` filled from row 1 to `height` with kinds 1 and 2 taking turns (no group).
Rows column(int col, int height) {
    // Index 0 is row 1. For col 1 and height 3, rows 1 to 3 hold 1, 2, 1 in column 1 and 0
    // elsewhere. The result has exactly height rows, so the rows above are left out of the list.
    Rows rows(static_cast<std::size_t>(height), std::vector<int>(FightLy::MAX_COL, 0));
    for (int r = 0; r < height; ++r) rows[r][col - 1] = r % 2 + 1;
    return rows;
}

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Stops the game's own growth timer, so only the rising rows a test calls happen.
void stopTimer(FlowGame& g) { g.h.app().director().scheduler().cancel(g.game->_handlerGrowUp); }

// Steps single frames until the condition holds, at most `seconds`; answers whether it did.
template <class F>
bool stepUntil(GameHarness& h, double seconds, F cond) {
    // The condition is tested before each frame and once after the last one. A condition that
    // already holds costs no frame, and 0.1 s means at most 6 frames with 7 tests. Rounding keeps
    // a product such as 5.9999 from losing a frame.
    for (long i = std::lround(seconds * 60); i > 0; --i) {
        if (cond()) return true;
        h.frame();
    }
    return cond();
}

} // namespace

TEST(FlowStart, ScreenHoldsTheDisplayAndAFreshGame) {
    // The bare harness is used here because FlowGame steps 0.6 s in its constructor, and by then
    // the score's pop, which this test measures from its start, would be over.
    GameHarness h;
    h.ui().replaceLayer(UIManager::uiName::UI_GAME);
    auto* game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
    ASSERT_NE(game, nullptr);
    engine::Widget* root = game->uiNode;
    EXPECT_TRUE(root->isTouchEnabled());
    EXPECT_FALSE(root->swallowsTouches());

    engine::Node* plate = h.find("Image_9");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->parent(), root);
    EXPECT_EQ(plate->zOrder(), 900);
    ASSERT_NE(h.find("Icon_Pause01"), nullptr);
    EXPECT_EQ(h.find("Icon_Pause01")->parent(), root);
    EXPECT_EQ(h.find("Icon_Pause01")->zOrder(), 900);

    engine::Label* score = labelOf(plate->getChildByTag(10));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "0");
    EXPECT_FLOAT_EQ(score->position().x, plate->size().width / 2);
    EXPECT_FLOAT_EQ(score->position().y, plate->size().height / 2);
    // The pop plays even for 0: 1.8 after its first 0.05 s, back to 1 after 0.4 s.
    h.step(0.05);
    EXPECT_NEAR(score->scaleX(), 1.8f, 0.01f);
    engine::Label* level = labelOf(root->getChildByTag(FightLy::LEVEL_TAG));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text(), "Level 1");
    EXPECT_EQ(level->zOrder(), 10000);
    EXPECT_FLOAT_EQ(level->position().x, 100);
    EXPECT_FLOAT_EQ(level->position().y, h.app().canvasSize().height - 60);
    h.step(0.4);
    EXPECT_FLOAT_EQ(score->scaleX(), 1);

    engine::Node* grey = root->getChildByTag(FightLy::MASK_BG_TAG);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->zOrder(), 0);
    EXPECT_EQ(grey->color(), (engine::Color3{50, 50, 50}));
    engine::Node* mask = root->getChildByTag(FightLy::MASK_LAYER_TAG);
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isVisible());
    ASSERT_NE(game->_bgNode, nullptr);
    EXPECT_EQ(game->_bgNode->zOrder(), 1);
    // The highlight's right edge has to lie left of x = 0. Its position alone would not prove that
    // it is out of sight.
    EXPECT_LT(game->_bgNode->position().x + game->_bgNode->size().width, 0) << "the highlight starts hidden";
    EXPECT_FALSE(h.find("Icon_PaBlack01")->isVisible());

    EXPECT_EQ(game->_score, 0);
    EXPECT_EQ(game->_level, 1);
    EXPECT_FLOAT_EQ(game->_growUp, 10);
    EXPECT_TRUE(h.app().director().scheduler().isScheduled(game->_handlerGrowUp));
    ASSERT_NE(game->_curNode, nullptr);
    EXPECT_FALSE(game->_isOver);
    EXPECT_EQ(h.app().audio().musicFile(), "bkgin02.mp3");
    EXPECT_TRUE(h.app().audio().isMusicPlaying());
    auto* sound = dynamic_cast<engine::Button*>(h.find("Button_20"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->normalTextureName(), "Icon_PaVoice_ON01.png");
}

TEST(FlowStart, WithSoundOffTheGameIsSilentAndTheButtonSaysSo) {
    GameHarness h;
    h.app().audio().stopMusic();
    // Writing the flag does not touch the audio, so the music already playing is stopped
    // separately. The game screen then has to take the flag over when it comes up.
    h.ui()._isPlayingMusic = false;
    h.ui().replaceLayer(UIManager::uiName::UI_GAME);
    h.step(1);
    EXPECT_FALSE(h.app().audio().isMusicPlaying());
    EXPECT_EQ(dynamic_cast<engine::Button*>(h.find("Button_20"))->normalTextureName(), "Icon_PaVoice_Off01.png");
    // The second stepped above includes the first spawn, which plays merge.wav when sound is on,
    // so a count of 0 shows that the effects are muted along with the music.
    EXPECT_EQ(count(h.app().audio().effectsPlayed(), "merge.wav"), 0);
}

TEST(FlowScore, LevelsFollowTheScoreWithOneBannerPerRise) {
    FlowGame g;
    FightLy* f = g.game;
    engine::Node* root = f->uiNode;
    // Counts the children by tag, because getChildByTag returns one node and could not show that a
    // jump over several levels had made several banners.
    auto banners = [&] {
        int n = 0;
        for (const auto& c : root->children()) n += c->tag() == FightLy::BANNER_TAG;
        return n;
    };
    auto* level = labelOf(root->getChildByTag(FightLy::LEVEL_TAG));
    auto* score = labelOf(g.h.find("Image_9")->getChildByTag(10));
    // Each row continues from the one before, as the score grows in a game.
    const struct { long long score; int level; int banners; } rows[] = {
        {499, 1, 0}, {500, 2, 1}, {999, 2, 0}, {1000, 3, 1}, {2100, 5, 1}, {2100, 5, 0},
    };
    for (const auto& row : rows) {
        g.h.step(2);  // the banner of the row before is gone
        ASSERT_EQ(banners(), 0) << row.score;
        // The score is written directly, and setScore then brings the label, the level and the
        // banner into line with it. Setting the field alone would leave the display as it was.
        f->_score = row.score;
        f->setScore();
        EXPECT_EQ(score->text(), std::to_string(row.score));
        EXPECT_EQ(f->_level, row.level) << row.score;
        EXPECT_EQ(level->text(), "Level " + std::to_string(row.level)) << row.score;
        EXPECT_EQ(banners(), row.banners) << row.score;
        if (row.banners) {
            auto* banner = labelOf(root->getChildByTag(FightLy::BANNER_TAG));
            EXPECT_EQ(banner->text(), "Level " + std::to_string(row.level)) << "the jump shows the higher level";
            EXPECT_EQ(banner->zOrder(), 910);
            const float y0 = banner->position().y;
            g.h.step(0.5);
            EXPECT_EQ(banner->opacity(), 255) << "the banner holds for 0.5 s";
            // In this second half the banner rises and fades, so its height and opacity are
            // compared with the values from before the hold.
            g.h.step(0.5);
            EXPECT_GT(banner->position().y, y0 + 40);
            EXPECT_LT(banner->opacity(), 200);
        }
    }
}

TEST(FlowGrowth, IntervalShortensFromFiveHundredPointsAndNeverBelowFour) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    // With the timer stopped and its id set to 0, a later change of the id means that onGrowUp
    // started a new timer. The rows at 0 and 499 points must leave it at 0.
    f->_handlerGrowUp = 0;
    // The rows follow 10 - score / 500 in whole numbers, with 4 as the lower limit: 1999 gives 10
    // - 3 = 7, 3000 gives 4, and 9999 would give -9 but stays at 4.
    const struct { long long score; float interval; bool newTimer; } rows[] = {
        {0, 10, false}, {499, 10, false}, {500, 9, true}, {1999, 7, true}, {2500, 5, true},
        {3000, 4, true}, {9999, 4, true},
    };
    for (const auto& row : rows) {
        const engine::TimerId before = f->_handlerGrowUp;
        // Each row starts from an interval of 10, so whether a new timer is expected depends on
        // that row's score and not on the row before it.
        f->_growUp = 10;
        f->_score = row.score;
        f->onGrowUp();
        EXPECT_FLOAT_EQ(f->_growUp, row.interval) << row.score;
        EXPECT_EQ(f->_handlerGrowUp != before, row.newTimer) << row.score;
        if (row.newTimer) {
            EXPECT_TRUE(g.h.app().director().scheduler().isScheduled(f->_handlerGrowUp));
        }
        // Each onGrowUp adds a row. Emptying the board, and letting the new block finish its
        // spawn, keeps the seven table rows from piling up toward a game over.
        f->fixtureBoard({});
        g.h.step(0.6);
    }
}

TEST(FlowGrowth, ANewGameStartsAtTenSecondsAfterOneThatReachedFour) {
    FlowGame g;
    FightLy* f = g.game;
    // Brings the interval down to 4 s in one call, so the restart below has a shortened interval
    // to undo.
    f->_score = 3000;
    f->onGrowUp();
    ASSERT_FLOAT_EQ(f->_growUp, 4);

    ASSERT_TRUE(g.h.press("Icon_Pause01"));
    ASSERT_TRUE(g.h.press("Icon_PaReset01"));
    EXPECT_FLOAT_EQ(f->_growUp, 10);
    EXPECT_EQ(f->_score, 0);
    // An empty board and a block held in the air: only rising rows fill rows.
    f->fixtureBoard({});
    // These 0.6 s take the new block past its spawn, which ends at 0.5 s with the first step of
    // the fall. After that stopActXY halts it, and a target row of 0 says that no fall is under
    // way, so nothing lands or clears during the 20 s.
    g.h.step(0.6);
    f->stopActXY();
    f->_curDstRow = 0;
    // Counted from the restart, 0.6 + 9.3 = 9.9 s have passed, just short of the first tick. The
    // steps below reach 10, 19.9 and 20 s, so each tick is bracketed from both sides.
    g.h.step(9.3);
    EXPECT_EQ(g.fullRows(), 0) << "no row before 10 s";
    g.h.step(0.1);
    EXPECT_EQ(g.fullRows(), 1) << "the first row at 10 s";
    g.h.step(9.9);
    EXPECT_EQ(g.fullRows(), 1);
    g.h.step(0.1);
    EXPECT_EQ(g.fullRows(), 2) << "below 500 points the interval stays at 10 s";
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowGrowth, TicksDuringAClearCycleRaiseTheirRowsRightAfterIt) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    // Landing kind 1 in column 3 clears row 1's three 1s; the checkered stacks above settle
    // one row (about 0.34 s) and form no group, so the cycle then spawns the next block.
    f->fixtureNext(1, 3);
    f->fixtureBoard({{1, 1, 0, 3, 4, 3}, {3, 4, 0, 0, 0, 0}, {4, 3, 0, 0, 0, 0}, {3, 4, 0, 0, 0, 0}, {4, 3, 0, 0, 0, 0}});
    // The flag _isEliminate is set from the landing that clears until the cycle ends. The fall
    // from the spawn row takes over 7 s at normal speed, hence the limit of 10 s.
    ASSERT_TRUE(stepUntil(g.h, 10, [&] { return f->_isEliminate; }));
    // Two ticks fall into the cycle.
    f->onGrowUp();
    // Two calls while the flag is set have to be remembered as two rows. Dropping one, or merging
    // both into one, would show in the count of 2 below.
    f->onGrowUp();
    int cycleFrames = 0;
    // The limit of 600 frames, 10 s, keeps a cycle that never ends from hanging the test; the
    // assertion after the loop then reports it. Checking in each frame catches a row that rises in
    // the middle and not just at the end.
    while (f->_isEliminate && cycleFrames < 600) {
        ASSERT_EQ(g.fullRows(), 0) << "no row rises during the cycle (frame " << cycleFrames << ")";
        g.h.frame();
        ++cycleFrames;
    }
    ASSERT_FALSE(f->_isEliminate);
    EXPECT_GE(cycleFrames, 12) << "the cycle outlasts several waits of 0.1 s";
    EXPECT_EQ(f->_score, 18);
    EXPECT_TRUE(stepUntil(g.h, 0.1, [&] { return g.fullRows() == 2; })) << "one row per tick, within 0.1 s";
    // One more second shows that the waiting ticks are used up and no third row follows.
    g.h.step(1);
    EXPECT_EQ(g.fullRows(), 2);
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowGrowth, AFallingBlockKeepsItsPlaceAndTakesTheCellOfIt) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    f->fixtureNext(3, 2);
    f->fixtureBoard({{1, 2, 1, 2, 1, 2}, {2, 1, 2, 1, 2, 1}});
    g.h.step(3);  // spawned, stepped down and some rows into the fall
    engine::Node* block = f->_curNode;
    ASSERT_NE(block, nullptr);
    const engine::Vec2 p = block->position();
    // This is the cell the block is seen in. It differs from the cell of its tag, which stays the
    // spawn cell until something registers the block lower down; the rising row does that below.
    const auto [row, col] = f->getPosByPt(p);
    ASSERT_GT(row, 5);
    ASSERT_EQ(f->cell(f->MAX_ROW, 2).val, 3) << "during a fall the kind stays in the spawn row";
    ASSERT_EQ(f->_curDstRow, 3);

    // Counts the filled cells of the model, the falling block's own included. A copy of that block
    // left behind in another cell would make the sum one too high.
    auto blocks = [&] {
        const auto k = g.kinds();
        return std::count_if(k.begin(), k.end(), [](int v) { return v > 0; });
    };
    const auto before = blocks();
    f->onGrowUp();
    EXPECT_EQ(f->_curNode, block);
    EXPECT_EQ(block->position(), p) << "the block keeps its screen position";
    // The raise moves the block's tag and kind from the spawn cell to the cell it is seen in, and
    // empties the spawn cell. Its target goes from row 3 to row 4 because the stack under it grew
    // from two rows to three.
    EXPECT_EQ(block->tag(), f->getTag(row, col));
    EXPECT_EQ(f->cell(row, col).val, 3);
    EXPECT_EQ(f->cell(f->MAX_ROW, 2).val, 0);
    EXPECT_EQ(f->_curDstRow, 4) << "the fall now ends on the risen stack";
    EXPECT_EQ(blocks(), before + 6) << "one new row, the falling block counted once";
    EXPECT_EQ(g.disagreement(), "");

    // A second row while the block is registered below the spawn row: it still stays put.
    const engine::Vec2 q = block->position();
    // No frame has passed since the first raise, so this is the same cell again. What differs is
    // that the kind now sits among the rows being shifted up, where a plain shift would carry it
    // along.
    const auto [row2, col2] = f->getPosByPt(q);
    f->onGrowUp();
    EXPECT_EQ(block->position(), q);
    EXPECT_EQ(block->tag(), f->getTag(row2, col2));
    EXPECT_EQ(blocks(), before + 12) << "the falling block is never copied up a row";
    EXPECT_EQ(f->_curDstRow, 5);
    EXPECT_EQ(g.disagreement(), "");

    // Two rows at the start and two raised ones fill rows 1 to 4 of column 2, so the block has to
    // land in row 5.
    ASSERT_TRUE(stepUntil(g.h, 10, [&] { return f->_curNode != block; }));
    EXPECT_EQ(f->cell(5, 2).val, 3);
    EXPECT_EQ(f->blockNode(f->getTag(5, 2)), block);
    EXPECT_FLOAT_EQ(block->position().y, f->getY(5));
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowGrowth, AFallingBlockThatTheRisenStackReachesLandsAtOnce) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    f->fixtureNext(3, 2);
    f->fixtureBoard({{1, 2, 1, 2, 1, 2}, {2, 1, 2, 1, 2, 1}});
    // The block falls to row 3; catch it while its position is row 4, one row above.
    ASSERT_TRUE(stepUntil(g.h, 10, [&] { return f->_curNode && f->getPosByPt(f->_curNode->position()).first == 4; }));
    engine::Node* block = f->_curNode;
    ASSERT_GT(block->position().y, f->getY(3));

    // The raise makes column 2 three blocks high, so the resting row becomes 4, the one the block
    // is already in. With no distance left to fall, the landing happens inside this call, without
    // a frame in between.
    f->onGrowUp();
    EXPECT_NE(f->_curNode, block) << "landed, and the next block spawned";
    EXPECT_EQ(f->cell(4, 2).val, 3);
    EXPECT_EQ(f->blockNode(f->getTag(4, 2)), block);
    EXPECT_FLOAT_EQ(block->position().y, f->getY(4));
    EXPECT_FLOAT_EQ(block->position().x, f->getX(2));
    EXPECT_EQ(g.disagreement(), "");
}

namespace {
// Column 3 five rows high, column 4 eight; kinds that form no group with 1.
Rows shortColumnBesideATallOne() {
    // Index 2 is column 3, with 2, 3, 2, 3, 2 from the bottom; index 3 is column 4, with 4, 2
    // taking turns up to row 8. No equal kinds touch, and the falling 1 matches nothing, so no
    // clear disturbs the positions.
    Rows rows(8, std::vector<int>(FightLy::MAX_COL, 0));
    for (int r = 0; r < 8; ++r) {
        if (r < 5) rows[r][2] = r % 2 ? 3 : 2;
        rows[r][3] = r % 2 ? 2 : 4;
    }
    return rows;
}
} // namespace

// A block may slide beside a column whose top block it overlaps by part of a row; a row that
// rises meanwhile must never leave it inside the stack.
TEST(FlowGrowth, ARisingRowDuringASlideNeverPutsTheBlockIntoTheStack) {
    // The two cases differ in where the raise catches the block: at 0 frames it is still over its
    // old column, at 3 frames it has crossed into the new one. Each has its own way out of the
    // overlap.
    for (int framesIntoSlide : {0, 3}) {
        FlowGame g;
        FightLy* f = g.game;
        stopTimer(g);
        f->fixtureNext(1, 3);
        f->fixtureBoard(shortColumnBesideATallOne());
        // Position row 9, its bottom edge below the top of column 4's stack.
        ASSERT_TRUE(stepUntil(g.h, 10, [&] {
            return f->_curNode && f->_curNode->position().y <= f->getY(9) - 5 && f->_curNode->position().y > f->getY(8);
        }));
        f->exchangeByTag(3);  // the kind moves to the position cell, as a sideways swipe leaves it
        ASSERT_EQ(f->_curNode->tag(), f->getTag(9, 3));
        // The point 50 past the column's left edge lies inside column 4. Passing true asks for the
        // gradual slide of a tap; with false the block would change column at once and there would
        // be no slide to interrupt.
        f->translation(f->getX(4) + 50, true);
        ASSERT_EQ(f->_curDstCol, 4) << "the slide beside column 4 is under way";
        g.h.step(framesIntoSlide / 60.0);
        engine::Node* block = f->_curNode;
        f->onGrowUp();
        EXPECT_EQ(g.disagreement(), "") << framesIntoSlide;
        if (framesIntoSlide == 0) {
            // Still over column 3: the slide stops there and the block falls on in column 3.
            EXPECT_EQ(f->_curNode, block);
            EXPECT_FLOAT_EQ(block->position().x, f->getX(3));
            ASSERT_TRUE(stepUntil(g.h, 5, [&] { return f->_curNode != block; }));
            // Column 3 had five blocks and gained one, so the block comes to rest in row 7.
            EXPECT_EQ(f->blockNode(f->getTag(7, 3)), block);
        } else {
            // Over column 4 already, inside the risen stack: it lands on top of it at once.
            EXPECT_NE(f->_curNode, block);
            // Column 4 had eight blocks and gained one, so the first free row is 10. Its old
            // target, row 9, is now taken.
            EXPECT_EQ(f->blockNode(f->getTag(10, 4)), block);
            EXPECT_FLOAT_EQ(block->position().y, f->getY(10));
        }
        EXPECT_EQ(g.disagreement(), "") << framesIntoSlide;
        // Two more seconds let anything left over from the slide run out. A late end of the slide
        // that still moved the block in the model would show in the last check.
        g.h.step(2);
        EXPECT_EQ(g.disagreement(), "") << framesIntoSlide;
    }
}

TEST(FlowGrowth, ARisingRowReAimsTheFallOfASlideAtItsTargetColumn) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    f->fixtureNext(1, 3);
    f->fixtureBoard(shortColumnBesideATallOne());
    // Just above the top of column 4's stack: the slide's fall there takes a frame or two.
    ASSERT_TRUE(stepUntil(g.h, 10, [&] {
        return f->_curNode && f->_curNode->position().y <= f->getY(9) + 10;
    }));
    f->translation(f->getX(4) + 50, true);
    ASSERT_EQ(f->_curDstCol, 4);
    // Eight blocks in column 4 make row 9 the target. The raise has to move it to row 10 while the
    // slide is still running, otherwise the block would end in an occupied cell.
    ASSERT_EQ(f->_curDstRow, 9);
    engine::Node* block = f->_curNode;
    f->onGrowUp();
    ASSERT_TRUE(stepUntil(g.h, 2, [&] { return f->_curNode != block; }));
    EXPECT_EQ(f->blockNode(f->getTag(10, 4)), block) << "on top of the risen column";
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowGrowth, AFallIsReAimedAlsoWhenAStoppedSlideLeftItsTargetBehind) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    // A tall column 4 between the block in column 5 and the stale slide target, column 2.
    Rows rows(10, std::vector<int>(FightLy::MAX_COL, 0));
    // Ten blocks in column 4 and five in column 5. The block's own fall depends on column 5 alone,
    // whatever stands between it and column 2.
    for (int r = 0; r < 10; ++r) rows[r][3] = r % 2 + 2;
    for (int r = 0; r < 5; ++r) rows[r][4] = r % 2 + 2;
    f->fixtureNext(1, 5);
    f->fixtureBoard(rows);
    g.h.step(1);
    engine::Node* block = f->_curNode;
    ASSERT_EQ(f->_curDstRow, 6);
    // The target column is set by hand with no slide running, as a stopped slide leaves it. The
    // raise has to aim by the column the block is in: five blocks plus the new row give row 7,
    // where column 2 would give row 2.
    f->_curDstCol = 2;
    f->onGrowUp();
    EXPECT_EQ(f->_curDstRow, 7) << "the fall ends on the risen column";
    ASSERT_TRUE(stepUntil(g.h, 10, [&] { return f->_curNode != block; }));
    EXPECT_EQ(f->blockNode(f->getTag(7, 5)), block);
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowGrowth, ARisingRowWithoutAFallingBlockLogsAndSpawns) {
    FlowGame g;
    FightLy* f = g.game;
    stopTimer(g);
    // The node goes, but its kind is still in the spawn cell of the model. The agreement check at
    // the end passes if that kind is cleared or the cell belongs to the newly spawned block.
    f->_curNode->removeFromParent();
    f->_curNode = nullptr;
    f->onGrowUp();
    EXPECT_TRUE(g.h.log().contains("FightLy:onGrowUp self._curNode is nil!\t0\t0"));
    EXPECT_NE(f->_curNode, nullptr);
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowPause, ThePanelFreezesTheGameAndItsButtonsWorkWhilePaused) {
    FlowGame g;
    FightLy* f = g.game;
    g.h.step(1);
    engine::Node* block = f->_curNode;
    ASSERT_NE(block, nullptr);
    const engine::Vec2 p = block->position();
    // Taken before the pause, together with the block's position, so that the long step below can
    // be compared with it.
    const int rows = g.fullRows();

    ASSERT_TRUE(g.h.press("Icon_Pause01"));
    EXPECT_TRUE(g.h.app().director().isPaused());
    engine::Node* panel = g.h.find("Icon_PaBlack01");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->zOrder(), 99999);
    EXPECT_FALSE(g.h.find("Icon_Pause01")->isVisible());
    EXPECT_TRUE(f->uiNode->getChildByTag(FightLy::MASK_LAYER_TAG)->isVisible());
    EXPECT_FALSE(f->_canTouch);
    g.h.tap({50, 300});
    g.h.step(12);  // past the growth timer's 10 s
    EXPECT_EQ(block->position(), p);
    EXPECT_EQ(g.fullRows(), rows) << "no row rises while paused";

    // Sound off and on again, while paused.
    ASSERT_TRUE(g.h.press("Button_20"));
    auto* sound = dynamic_cast<engine::Button*>(g.h.find("Button_20"));
    EXPECT_FALSE(g.h.ui()._isPlayingMusic);
    // The default passed in is the opposite of the expected value, so a missing key fails the
    // check too. The same holds for the read after sound is turned on again.
    EXPECT_FALSE(g.h.app().store().getBool("ISPLAYINGMUSIC", true));
    EXPECT_FALSE(g.h.app().audio().isMusicPlaying());
    EXPECT_EQ(sound->normalTextureName(), "Icon_PaVoice_Off01.png");
    ASSERT_TRUE(g.h.press("Button_20"));
    EXPECT_TRUE(g.h.ui()._isPlayingMusic);
    EXPECT_TRUE(g.h.app().store().getBool("ISPLAYINGMUSIC", false));
    EXPECT_EQ(g.h.app().audio().musicFile(), "bkgin02.mp3");
    EXPECT_TRUE(g.h.app().audio().isMusicPlaying());
    EXPECT_EQ(sound->normalTextureName(), "Icon_PaVoice_ON01.png");

    ASSERT_TRUE(g.h.press("Icon_PaStart01"));
    EXPECT_FALSE(g.h.app().director().isPaused());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(g.h.find("Icon_Pause01")->isVisible());
    EXPECT_FALSE(f->uiNode->getChildByTag(FightLy::MASK_LAYER_TAG)->isVisible());
    // Touches come back here because the block is already falling when the game resumes. During a
    // spawn the same button has to leave them off.
    EXPECT_TRUE(f->_canTouch);
    g.h.step(0.5);
    EXPECT_LT(block->position().y, p.y) << "the fall goes on";
}

TEST(FlowPause, AfterAPauseDuringASpawnTouchesWaitForTheSpawnsEnd) {
    FlowGame g;
    FightLy* f = g.game;
    f->fixtureNext(1, 2);
    f->fixtureBoard({});
    // Stops 0.2 s into the spawn, which lasts 0.5 s.
    g.h.step(0.2);
    ASSERT_TRUE(g.h.press("Icon_Pause01"));
    ASSERT_TRUE(g.h.press("Icon_PaStart01"));
    EXPECT_FALSE(f->_canTouch) << "the spawn animation still runs";
    // A vertical swipe now does not start a fall from the spawn row.
    g.h.touch(engine::TouchEvent::Phase::Began, {300, 800});
    for (float y : {780.f, 760.f, 740.f, 700.f, 650.f}) g.h.touch(engine::TouchEvent::Phase::Moved, {300, y});
    g.h.touch(engine::TouchEvent::Phase::Ended, {300, 650});
    // A speed still at 2 means the swipe did not switch to the fast fall, and the height check
    // after it shows that the block has not left the spawn row.
    EXPECT_FLOAT_EQ(f->_speedY, 2);
    EXPECT_FLOAT_EQ(f->_curNode->position().y, f->getY(f->MAX_ROW));
    // Together with the 0.2 s before the pause this makes 0.55 s of running time, just past the
    // end of the spawn.
    g.h.step(0.35);
    EXPECT_TRUE(f->_canTouch) << "the spawn's end gives touches back";
}

TEST(FlowPause, RestartBeginsANewGame) {
    FlowGame g;
    FightLy* f = g.game;
    f->_score = 700;
    // At 700 points the game is on level 2, so the label has to change back on the restart. The
    // nine blocks in column 1 likewise reach above the initial rows and would be seen if they
    // stayed.
    f->setScore();
    f->fixtureBoard(column(1, 9));
    g.h.step(1);
    ASSERT_TRUE(g.h.press("Icon_Pause01"));
    ASSERT_TRUE(g.h.press("Icon_PaReset01"));
    EXPECT_FALSE(g.h.app().director().isPaused());
    EXPECT_FALSE(g.h.find("Icon_PaBlack01")->isVisible());
    EXPECT_FALSE(f->uiNode->getChildByTag(FightLy::MASK_LAYER_TAG)->isVisible());
    EXPECT_EQ(f->_score, 0);
    EXPECT_EQ(labelOf(f->uiNode->getChildByTag(FightLy::LEVEL_TAG))->text(), "Level 1");
    EXPECT_EQ(g.fullRows(), f->INIT_ROW);
    EXPECT_EQ(f->cell(f->INIT_ROW + 1, 1).val, 0) << "the old board is gone";
    EXPECT_EQ(g.disagreement(), "");
}

TEST(FlowPause, HomeLeavesNoBlockTimerOrDelayedCallBehind) {
    // During the spawn animation, and during a fall with a tap move pending.
    for (double after : {0.2, 2.0}) {
        FlowGame g;
        FightLy* f = g.game;
        f->fixtureBoard(column(3, 5));
        g.h.step(after);
        // A pending tap move, and a rising row waiting for a clear cycle.
        g.h.touch(engine::TouchEvent::Phase::Began, {500, 400});
        // Setting the flag by hand makes onGrowUp put its row off instead of raising it, which
        // leaves a delayed call running on the game screen. The action count below confirms that
        // there is something to cancel.
        f->_isEliminate = true;
        f->onGrowUp();
        // The id is kept in a local because leaving the screen may change the field, and the check
        // below has to ask about the old timer.
        const engine::TimerId timer = f->_handlerGrowUp;
        ASSERT_GT(f->runningActionCount(), 0u);

        ASSERT_TRUE(g.h.press("Icon_Pause01"));
        ASSERT_TRUE(g.h.press("Icon_PaInterface01"));
        EXPECT_EQ(g.h.ui().currentUIName, "mainLayer");
        EXPECT_FALSE(g.h.app().director().isPaused());
        EXPECT_EQ(g.boardNodes(), 0) << after;
        EXPECT_EQ(f->uiNode->getChildByTag(FightLy::UPTIP_TAG), nullptr);
        EXPECT_EQ(f->_curNode, nullptr);
        EXPECT_FALSE(g.h.app().director().scheduler().isScheduled(timer));
        EXPECT_EQ(f->runningActionCount(), 0u);
        g.h.log().clearCaptured();
        // Twenty seconds cover two ticks of a 10 s timer as well as the shorter delayed calls, so
        // anything that survived the exit would make a block, a log line or an error report by
        // then.
        g.h.step(20);
        EXPECT_EQ(g.boardNodes(), 0) << after;
        EXPECT_EQ(f->_curNode, nullptr);
        EXPECT_FALSE(g.h.log().contains("FightLy")) << after;
        EXPECT_EQ(g.h.errorReports(), 0);
    }
}

TEST(FlowPause, OtherAppsOpensTheMakersPageOrAsksTheAndroidHost) {
    TempDir dir;
    const std::string settings = dir.path() + "settings.json";
    std::ofstream(settings) << R"({"appsLink": "https://apps.example.test/maker"})";
    for (auto platform : {engine::Platform::Linux, engine::Platform::Android}) {
        GameHarness::Config c;
        c.platform = platform;
        c.settingsFile = settings;
        FlowGame g(c);
        ASSERT_TRUE(g.h.press("Icon_Pause01"));
        ASSERT_TRUE(g.h.press("Button_15"));
        const auto& urls = g.h.app().services().openedUrls();
        const auto& calls = g.h.app().host().calls();
        // Each platform is checked both ways: the route it should take was used, and the other one
        // was not.
        const bool more = std::any_of(calls.begin(), calls.end(), [](const HostCall& k) { return k.op == "gotoMore"; });
        if (platform == engine::Platform::Android) {
            EXPECT_TRUE(more);
            EXPECT_TRUE(urls.empty());
        } else {
            EXPECT_FALSE(more);
            EXPECT_EQ(urls, std::vector<std::string>{"https://apps.example.test/maker"});
        }
        EXPECT_FALSE(g.h.app().audio().isMusicPlaying());
    }
}

TEST(FlowGameOver, ARisingRowDuringASpawnEndsTheGameOnceAndLeavesTheBlockInPlace) {
    FlowGame g;
    FightLy* f = g.game;
    // Column 1 one row short of the end: the next rising row fills it to MAX_ROW - 2.
    f->fixtureNext(2, 4);
    // With MAX_ROW at 16 the column is 13 high, and one raised row makes it 14, the height that
    // ends the game.
    f->fixtureBoard(column(1, f->MAX_ROW - 3));
    // The game has to end while the spawn animation still runs, so that the end of the spawn
    // cannot start a fall or give touches back afterwards.
    g.h.step(0.2);
    engine::Node* block = f->_curNode;
    ASSERT_NE(block, nullptr);
    const engine::TimerId timer = f->_handlerGrowUp;
    f->onGrowUp();
    ASSERT_TRUE(f->_isOver);
    EXPECT_FALSE(g.h.app().director().scheduler().isScheduled(timer));
    EXPECT_FALSE(f->_canTouch);
    EXPECT_FALSE(g.h.app().audio().isMusicPlaying());
    const std::vector<int> board = g.kinds();

    // Touches in the 1.5 s before the result screen change nothing, also after a pause.
    ASSERT_TRUE(g.h.press("Icon_Pause01"));
    ASSERT_TRUE(g.h.press("Icon_PaStart01"));
    EXPECT_FALSE(f->_canTouch);
    const std::size_t sounds = g.h.app().audio().effectsPlayed().size();
    g.h.tap({f->getX(6) + 20, 500});
    g.h.touch(engine::TouchEvent::Phase::Began, {300, 700});
    for (float y : {680.f, 660.f, 640.f, 600.f, 560.f}) g.h.touch(engine::TouchEvent::Phase::Moved, {300, y});
    g.h.touch(engine::TouchEvent::Phase::Ended, {300, 560});
    // Stays just inside the 1.5 s wait, so the checks that follow still see the game screen. The
    // 0.15 s further down then carry the time past it.
    g.h.step(1.4);
    EXPECT_EQ(f->_curNode, block);
    EXPECT_FLOAT_EQ(block->position().y, f->getY(f->MAX_ROW)) << "no fall starts from the spawn row";
    EXPECT_FLOAT_EQ(block->position().x, f->getX(4));
    EXPECT_EQ(g.kinds(), board);
    EXPECT_EQ(g.h.app().audio().effectsPlayed().size(), sounds) << "no move, no landing";
    EXPECT_EQ(g.h.ui().currentUIName, "gameLayer");

    // The hand-over: the result screen grows from its centre over the game screen.
    g.h.step(0.15);
    ASSERT_EQ(g.h.ui().currentUIName, "resultLayer");
    auto* result = g.h.screen<ResultLy>(UIManager::uiName::UI_RESULT);
    EXPECT_TRUE(f->isVisible()) << "the game screen stays under the growing result screen";
    EXPECT_LT(result->scaleX(), 1);
    // The button's position is relative to the root widget, while a tap needs world coordinates,
    // hence the conversion.
    g.h.tap(g.game->uiNode->convertToWorldSpace(g.h.find("Icon_Pause01")->position()));
    EXPECT_FALSE(g.h.app().director().isPaused()) << "the pause button is out of reach under the result screen";
    EXPECT_EQ(result->anchor(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(result->position(), (engine::Vec2{g.h.app().canvasSize().width / 2, g.h.app().canvasSize().height / 2}));
    g.h.step(1);
    EXPECT_FLOAT_EQ(result->scaleX(), 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(g.h.app().audio().isMusicPlaying()) << "the result screen comes up with the music paused";
    EXPECT_EQ(g.h.app().audio().musicFile(), "bkgin.mp3");

    // Long enough for two ticks of the growth timer and for a second hand-over, either of which
    // would change the board, retryNum or the count of gameover.mp3.
    g.h.step(20);
    EXPECT_EQ(g.kinds(), board) << "no row after game over";
    EXPECT_EQ(g.h.app().store().getInt("retryNum", 0), 1) << "one hand-over";
    EXPECT_EQ(count(g.h.app().audio().effectsPlayed(), "gameover.mp3"), 1);
    EXPECT_EQ(g.h.errorReports(), 0);
}

TEST(FlowGameOver, ARowWaitingForTheLastClearCycleNeverRises) {
    FlowGame g;
    FightLy* f = g.game;
    // The flag makes the row wait, as it would during a clear cycle. fixtureBoard then spawns a
    // block while that row is still waiting, and the spawn fails because row MAX_ROW - 1 of column
    // 6 is taken.
    f->_isEliminate = true;
    f->onGrowUp();
    // The spawn that ends the cycle finds the top visible row taken.
    f->fixtureBoard(column(6, f->MAX_ROW - 1));
    ASSERT_TRUE(f->_isOver);
    EXPECT_EQ(f->_curNode, nullptr);
    engine::Node* top = f->blockNode(f->getTag(f->MAX_ROW - 1, 6));
    ASSERT_NE(top, nullptr);
    EXPECT_GT(top->runningActionCount(), 0u) << "the top row blinks";
    const std::vector<int> board = g.kinds();
    // The waiting row is looked at again about every 0.1 s, so 0.3 s gives it several chances to
    // rise on the finished board.
    g.h.step(0.3);
    EXPECT_EQ(g.kinds(), board);
    g.h.step(3);
    EXPECT_TRUE(top->isVisible()) << "the blink ends visible";
    EXPECT_EQ(g.kinds(), board);
    EXPECT_EQ(g.h.ui().currentUIName, "resultLayer");
    EXPECT_EQ(g.h.app().store().getInt("retryNum", 0), 1);
    // A second call, as a spawn after the end would make it, hands over nothing more.
    f->onOver();
    g.h.step(3);
    EXPECT_EQ(g.h.app().store().getInt("retryNum", 0), 1);

    // Retry: a new game, with everything running again.
    ASSERT_TRUE(g.h.press("Button_4"));
    g.h.step(1);
    EXPECT_EQ(g.h.ui().currentUIName, "gameLayer");
    // The same screen object is used again for the new game, so its flags, timer, board and music
    // all have to be set back.
    EXPECT_FALSE(f->_isOver);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(g.h.app().director().scheduler().isScheduled(f->_handlerGrowUp));
    EXPECT_EQ(g.fullRows(), f->INIT_ROW);
    EXPECT_TRUE(g.h.app().audio().isMusicPlaying());
    EXPECT_EQ(g.h.app().audio().musicFile(), "bkgin02.mp3");
}

TEST(FlowGameOver, SharePictureWhenTheBestIsBeatenOrNoneIsStored) {
    // A stored best of 0 counts as none, so even a score of 0 writes the picture. Otherwise the
    // score has to be higher: 100 against 100 writes nothing, 150 does. The three frame sizes show
    // that the picture follows the frame.
    const struct { long long best, score; bool written; int frameW, frameH; } rows[] = {
        {0, 0, true, 640, 1136},      {0, 40, true, 640, 1136},    {100, 100, false, 640, 1136},
        {100, 150, true, 320, 568},   {100, 60, false, 640, 1136}, {0, 10, true, 750, 1334},
    };
    for (const auto& row : rows) {
        GameHarness::Config c;
        c.frameWidth = row.frameW;
        c.frameHeight = row.frameH;
        FlowGame g(c);
        // The stored best has to be in place before onOver, which compares the score with it.
        g.h.app().store().setInt("score", row.best);
        g.game->_score = row.score;
        g.game->onOver();
        const std::string path = g.h.app().files().writableDir() + "share.jpg";
        const std::string label = std::to_string(row.best) + " / " + std::to_string(row.score);
        ASSERT_EQ(g.h.app().files().exists(path), row.written) << label;
        for (const auto& child : g.h.app().director().runningScene()->children())
            EXPECT_NE(child->zOrder(), 20000) << "the banner is never left on screen";
        // The rest of the checks read the file, which these rows rightly do not have.
        if (!row.written) continue;
        EXPECT_TRUE(g.h.log().contains(path)) << label;
        const std::string bytes = *g.h.app().files().readFile(path);
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "PNG despite the name";
        auto picture = engine::Image::load(path);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), row.frameW);
        EXPECT_EQ(picture->height(), row.frameH);
        // The banner lies along the bottom edge, over the game screen, whose grey shows
        // above the initial rows.
        EXPECT_EQ(picture->pixelRGBA(3, row.frameH - 3), 0xF0F0F0FFu) << label;
        // The height 700 of 1136 is scaled to the frame: 1136 - 700 = 436, 568 - 350 = 218, and
        // 1334 - 822 = 512. Multiplying first keeps the whole-number division exact enough. The
        // expected 0x32 is 50, the grey of the game screen's background.
        const int grey = row.frameH - row.frameH * 700 / 1136;
        EXPECT_EQ(picture->pixelRGBA(3, grey), 0x323232FFu) << label;
    }
}

TEST(FlowCli, TheSeededExampleScriptPlaysAGameToTheResultScreen) {
    TempDir dir;
    std::ifstream in(std::string(TILVANE_SOURCE_DIR) + "/examples/game.txt");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // Sends the outputs of the example to the temporary folder. The path ends in a slash, so it
    // can replace "out/" directly. It must not contain "out/" itself, or the search would find it
    // again and the loop would not end.
    for (std::size_t at; (at = script.find("out/")) != std::string::npos;) script.replace(at, 4, dir.path());
    const std::string file = dir.path() + "game.txt";
    std::ofstream(file) << script;

    // The seed fixes the random draws, so the steering in the script meets the same blocks in each
    // run. The fresh data folder means that no best score is stored yet.
    const TilvaneRun run = runTilvane("--headless --seed 5 --data-dir " + dir.path() + "data --script " + file);
    const std::string& output = run.output;
    ASSERT_EQ(run.code, 0) << output;

    std::ifstream dumped(dir.path() + "game.json");
    const auto j = nlohmann::json::parse(dumped, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << output;
    EXPECT_EQ(j["screen"], "resultLayer");
    EXPECT_EQ(j["visible"], nlohmann::json::array({"resultLayer"}));
    const auto& board = j["board"];
    EXPECT_EQ(board["maxRow"], 16);
    EXPECT_EQ(board["maxCol"], 6);
    ASSERT_EQ(board["cells"].size(), 16u);
    const long long score = board["score"];
    EXPECT_GT(score, 0) << "the steered game cleared something";
    // Whole-number division again: a score of 730, for example, gives level 2.
    EXPECT_EQ(board["level"], score / 500 + 1);
    EXPECT_EQ(j["store"]["score"], score) << "the result screen stored the new best";
    EXPECT_EQ(j["store"]["retryNum"], 1);
    EXPECT_EQ(j["music"]["playing"], false);
    // The board at rest: its top visible row or a full column ended the game.
    bool full = false;
    // The index 0 is row 1, so index 14 is row 15, the top visible one. A column counts as full
    // from 14 blocks without a gap, which is MAX_ROW - 2; a block in row 15 ends the game even
    // with gaps below it.
    for (int col = 0; col < 6; ++col) {
        int height = 0;
        while (height < 14 && board["cells"][height][col] > 0) ++height;
        full = full || height >= 14 || board["cells"][14][col] > 0;
    }
    EXPECT_TRUE(full);
    const auto sounds = j["sounds"].get<std::vector<std::string>>();
    EXPECT_EQ(count(sounds, "gameover.mp3"), 1);
    EXPECT_GT(count(sounds, "move.mp3"), 0) << "the script steered the block";
    for (const char* shot : {"game-play.png", "game-paused.png", "game-result.png"}) {
        auto img = engine::Image::load(dir.path() + shot);
        ASSERT_NE(img, nullptr) << shot;
        EXPECT_EQ(img->width(), 640);
    }
    // With no earlier best, a score above 0 beats it, so the share picture has to be in the data
    // folder.
    EXPECT_TRUE(std::ifstream(dir.path() + "data/share.jpg").good());
}
