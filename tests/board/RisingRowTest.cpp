// The rising row's shift, the falling block's cell after it, the two ends of a game, and the
// pace of levels and rising rows by the score.
#include "BoardText.h"

#include "board/model/GameOver.h"
#include "board/model/Pace.h"
#include "board/model/RisingRow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace boardtext;

// Covers the board moving up by a row, the checks that end a game, and the pace set by the score.
// risenBlocks lists the blocks at their raised cells without the falling one, and
// rowAboveRisenStack gives the falling block its row in the same column. The two end checks differ
// by one row, so a column can be too high for a rise while a spawn still has room.
TEST(RisingRow, EveryBlockButTheFallingOneMovesUpAndTheTopRowGoes) {
    struct Case {
        const char* what;
        const char* board;
        int fallRow, fallCol;
        board::CellList risen;
    };
    // A falling cell of 0, 0 lies off the board, so no block is left out. The lists are compared
    // in order, lower rows first.
    const Case cases[] = {
        {"rows ascending, then columns, each with its kind", "1,0,2,0,0,0/0,3,0,0,0,0", 0, 0,
         {{2, 1, 1}, {2, 3, 2}, {3, 2, 3}}},
        {"the falling block stays out", "1,0,2,0,0,0/0,3,0,0,0,0", 2, 2, {{2, 1, 1}, {2, 3, 2}}},
        {"the top row is not carried over", "0,0,0,0,0,0/0,0,0,0,0,0/4,0,0,0,0,0/0,0,0,0,0,3", 0, 0, {{4, 1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A board of four rows, so the top row is at hand.
        EXPECT_EQ(board::risenBlocks(parse(c.board, 4), c.fallRow, c.fallCol), c.risen);
    }
}

TEST(RisingRow, TheFallingBlockTakesTheFirstEmptyCellUpward) {
    const board::Board b = parse("1,1,0,0,0,0/1,1,0,0,0,0/1,0,0,0,0,0/1,0,0,0,0,0", 4);
    EXPECT_EQ(board::rowAboveRisenStack(b, 3, 2), 3) << "an empty cell stays";
    EXPECT_EQ(board::rowAboveRisenStack(b, 1, 2), 3) << "the stack holds it: on top";
    // Column 1 is filled in all four rows, so the search stops at row 4 although that cell is
    // taken.
    EXPECT_EQ(board::rowAboveRisenStack(b, 2, 1), 4) << "the spawn row at most";
}

TEST(GameOver, ASpawnEndsItOnTheTopVisibleRowARiseOnAFullColumn) {
    struct Case {
        const char* what;
        std::vector<int> heights;
        bool topTaken, risenToTop;
    };
    // A column of 14 leaves row 15 empty, so topRowTaken is false while risenToTheTop is already
    // true; 15 makes both true.
    const Case cases[] = {
        {"room at the top", {0, 3, 0, 0, 0, 13}, false, false},
        {"a column to MAX_ROW - 2", {0, 0, 0, 14, 0, 0}, false, true},
        {"a column to MAX_ROW - 1", {0, 0, 0, 0, 15, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const board::Board b = columns(c.heights);
        EXPECT_EQ(board::topRowTaken(b), c.topTaken);
        EXPECT_EQ(board::risenToTheTop(b), c.risenToTop);
    }
    board::Board lone(ROWS, 4);
    // One block at row 15 is enough for topRowTaken, but the fourteen empty rows below it keep
    // risenToTheTop false.
    lone.at(ROWS - 1, 3).val = 1;
    EXPECT_TRUE(board::topRowTaken(lone)) << "a block in the top visible row over a gap";
    EXPECT_FALSE(board::risenToTheTop(lone));
}

TEST(Pace, LevelsAndTheRisingIntervalFollowTheScore) {
    struct Case {
        long long score;
        int level;
        float interval;
    };
    // Each 500 points add a level: 999 / 500 is 1, plus 1 gives level 2. The interval drops by 1 a
    // level from 10 and stays at 4 from level 7 on, while the level keeps growing.
    const Case cases[] = {
        {0, 1, 10}, {499, 1, 10}, {500, 2, 9}, {999, 2, 9}, {1000, 3, 8}, {3000, 7, 4}, {3499, 7, 4}, {9000, 19, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " points");
        EXPECT_EQ(board::levelOf(c.score), c.level);
        EXPECT_FLOAT_EQ(board::risingInterval(c.score), c.interval);
    }
}
