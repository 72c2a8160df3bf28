// Where a move of the falling block ends, and whether a sideways move is allowed, on columns
// filled to given heights.
#include "BoardText.h"

#include "board/model/Sideways.h"

#include <gtest/gtest.h>

#include <vector>

using namespace boardtext;

// Works out where a requested move of the falling block ends and whether a sideways move is
// allowed at all. getObstruct walks the columns beside the block and returns a landing cell, the
// first empty one above a stack; getLegalRowCol and getNextPos turn a requested step into a cell
// on the board. canMoveSideways answers yes or no for a target column.
TEST(TargetSearch, ObstructionsLimitsAndTies) {
    struct Case {
        const char* what;
        std::vector<int> heights;  // filled rows per column
        int row, col, deltaRow, deltaCol;
        board::RowCol end;
    };
    // With heights 10 and 12 ahead of a block at row 8, column 2 already lands at row 11, so the
    // walk stops there and column 3 is not reached. Moving from a column of 4 to an empty one
    // takes the block down by the same 4 rows, from 8 to 4.
    const Case cases[] = {
        {"a fall rests on the stack", {0, 5, 0, 0, 0, 0}, 16, 2, -20, 0, {6, 2}},
        {"a short look-ahead ends above it", {0, 5, 0, 0, 0, 0}, 16, 2, -3, 0, {13, 2}},
        {"sideways over level ground", {0, 0, 0, 0, 0, 0}, 8, 1, 0, 2, {8, 3}},
        {"the first column over the limit stops the walk", {0, 10, 12, 0, 0, 0}, 8, 1, 0, 3, {11, 2}},
        {"equal heights: the nearer column", {0, 6, 6, 0, 0, 0}, 9, 1, 0, 2, {7, 2}},
        {"equal heights leftward: the nearer column", {0, 0, 0, 6, 6, 0}, 9, 6, 0, -2, {7, 5}},
        {"a lower target lowers the row", {4, 0, 0, 0, 0, 0}, 8, 1, 0, 1, {4, 2}},
        {"past the board's edge: the edge column", {0, 0, 0, 0, 0, 3}, 8, 5, 0, 4, {8, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board::getNextPos(columns(c.heights), c.row, c.col, c.deltaRow, c.deltaCol), c.end);
    }
    const board::Board b = columns({4, 0, 0, 0, 2, 7});
    EXPECT_EQ(board::getObstruct(b, 3, 0, 99), (board::RowCol{0, 0})) << "a step of 0 walks no column";
    EXPECT_EQ(board::getObstruct(b, 4, 5, 99), (board::RowCol{8, 6})) << "the walk ends at the edge";
    // Column 5 lands at row 3, over the limit of 2, so column 6 with its higher stack is not
    // reported.
    EXPECT_EQ(board::getObstruct(b, 4, 2, 2), (board::RowCol{3, 5})) << "over the limit: the walk stops";
    // Row 2 - 5 lies below the board, so the block ends on top of column 1 at row 5.
    EXPECT_EQ(board::getLegalRowCol(b, 2, 1, -5, 0), (board::RowCol{5, 1}));
    EXPECT_EQ(board::getLegalRowCol(b, 9, 6, -1, 2), (board::RowCol{8, 6}));
}

TEST(SidewaysMove, AllOrNothingFromTheBlocksRow) {
    struct Case {
        const char* what;
        std::vector<int> heights;  // filled rows per column
        int row, col, newCol;
        bool allowed;
    };
    // A column of 7 has its landing cell at row 8, the block's own row: the block may move onto it
    // but not past it. A column lower than the block's own ends the look, so the 12 rows in column
    // 3 do not forbid the move to column 4.
    const Case cases[] = {
        {"open neighbour", {0, 0, 0, 0, 0, 0}, 8, 2, 1, true},
        {"open, two columns at once", {0, 0, 0, 0, 0, 0}, 8, 2, 4, true},
        {"beside the block occupied", {0, 0, 10, 0, 0, 0}, 8, 2, 3, false},
        {"a tall column on the way", {0, 0, 10, 0, 0, 0}, 8, 2, 4, false},
        {"a tall column on the way, leftward", {0, 0, 0, 10, 0, 0}, 8, 6, 2, false},
        {"a lower column first: later ones not looked at", {4, 3, 12, 0, 0, 0}, 8, 1, 4, true},
        {"onto a stack level with the block", {0, 7, 0, 0, 0, 0}, 8, 1, 2, true},
        {"past a stack level with the block", {0, 7, 0, 0, 0, 0}, 8, 1, 3, false},
        {"off the board", {0, 0, 0, 0, 0, 0}, 8, 6, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(board::canMoveSideways(columns(c.heights), c.row, c.col, c.newCol), c.allowed);
    }
}
