// The board value: cell numbers, kinds off the board, the column height and the resting test.
#include "BoardText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace boardtext;

// Pins down how a board numbers its cells, what it answers for cells outside it, how high a column
// counts as filled and when a block may rest. Rows and columns count from 1 with row 1 at the
// bottom, and the text given to parse lists the bottom row first. Each test builds its own boards,
// so no state passes between them.
TEST(BoardValue, CellNumbersRunRowByRowFromTheBottom) {
    const board::Board b(ROWS, 4);
    const std::pair<board::RowCol, int> tags[] = {{{1, 1}, 1}, {{1, 6}, 6}, {{2, 1}, 7}, {{16, 6}, 96}};
    for (const auto& [cell, tag] : tags) {
        EXPECT_EQ(board::getTag(cell.first, cell.second), tag);
        EXPECT_EQ(board::getPosByTag(tag), cell);
    }
    // Tag n sits at index n - 1 of cells(), so numbering and storage order must change together:
    // tag 7 is index 6, row 2, column 1.
    for (int tag = 1; tag <= ROWS * board::MAX_COL; ++tag) {
        const auto [row, col] = board::getPosByTag(tag);
        EXPECT_EQ(b.cells()[static_cast<std::size_t>(tag - 1)], (board::Cell{row, col, 0}));
    }
    EXPECT_EQ(b.wildKind(), W);
    EXPECT_EQ(b.bombKind(), B);
}

TEST(BoardValue, CellsOffTheBoardAreInvalidAndEmpty) {
    const board::Board b = parse("1,1,1,1,1,1");
    const board::RowCol off[] = {{0, 1}, {1, 0}, {ROWS + 1, 1}, {1, 7}};
    for (const auto& [r, c] : off) {
        EXPECT_TRUE(b.IsInvalid(r, c));
        EXPECT_EQ(b.kind(r, c), 0);
    }
    EXPECT_FALSE(b.IsInvalid(ROWS, 6));
    EXPECT_FALSE(b.IsInvalid(1, 1));
    EXPECT_TRUE(board::Board().IsInvalid(1, 1)) << "a board without cells has none";
}

TEST(BoardValue, ColumnHeightIsTheFirstEmptyRowBelowTheTopVisibleRow) {
    std::vector<int> toTopMinus2, toTopMinus1, allButRow3;
    for (int r = 1; r <= ROWS - 2; ++r) toTopMinus2.push_back(r);
    toTopMinus1 = toTopMinus2;
    toTopMinus1.push_back(ROWS - 1);
    allButRow3 = toTopMinus1;
    allButRow3.erase(allButRow3.begin() + 2);
    struct Case {
        const char* what;
        int col;
        std::vector<int> filledRows;
        int height;
    };
    // The height is the lowest empty row, not the top of the stack: rows 1, 2, 4 and 5 filled give
    // 3. A column filled through ROWS - 1 still gives ROWS - 1, so the row returned is not always
    // empty.
    const Case cases[] = {
        {"empty", 1, {}, 1},
        {"five rows", 6, {1, 2, 3, 4, 5}, 6},
        {"a gap", 2, {1, 2, 4, 5}, 3},
        {"gap under a high stack", 3, allButRow3, 3},
        {"full to MAX_ROW - 2", 1, toTopMinus2, ROWS - 1},
        {"full to MAX_ROW - 1", 6, toTopMinus1, ROWS - 1},
        {"only the spawn row", 4, {ROWS}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board::Board b(ROWS, 4);
        for (int r : c.filledRows) b.at(r, c.col).val = 1;
        EXPECT_EQ(b.getMaxPosYAtCol(c.col), c.height);
        // A column off the board gives the same 1 as an empty column, so the result cannot tell
        // the two apart.
        EXPECT_EQ(b.getMaxPosYAtCol(0), 1) << "off the board";
        EXPECT_EQ(b.getMaxPosYAtCol(7), 1) << "off the board";
    }
    EXPECT_EQ(board::Board().getMaxPosYAtCol(1), 1) << "no cells";
}

TEST(BoardValue, ABlockRestsOnTheBottomRowOrOnABlock) {
    const board::Board b = parse("1,0,0,0,0,0/0,0,0,0,0,0/0,2,0,0,0,0");
    EXPECT_TRUE(b.restsAt(1, 3));
    EXPECT_TRUE(b.restsAt(2, 1));
    // Only the cell directly below counts: the block at row 3 carries row 4 although rows 1 and 2
    // are empty.
    EXPECT_TRUE(b.restsAt(4, 2));
    EXPECT_FALSE(b.restsAt(3, 1));
    EXPECT_FALSE(b.restsAt(2, 2));
}
