// The settle after a clear and the floating gaps of the repair pass, on small boards.
#include "BoardText.h"

#include "board/model/RepairGaps.h"
#include "board/model/Settle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace boardtext;

// Checks how blocks come down after a clear and how cells left empty under floating blocks are
// found. settleFalls turns the cleared cells into a list of falls, and applyFalls carries that
// list out on the same board and returns the blocks in their new cells. floatingGaps needs no list
// of cleared cells, as it reads the gaps from the board alone.
TEST(Settle, EachBlockDropsByTheClearedCellsBelowIt) {
    struct Case {
        const char* what;
        const char* board;  // the cleared cells already empty
        board::CellList cleared;
        std::vector<board::Fall> falls;
        const char* after;
        board::CellList dropped;
    };
    // A fall holds the starting row, the column and the rows to drop; a dropped entry holds the
    // new row, the column and the kind. With rows 2 and 5 cleared, the block at row 6 drops by 2
    // to row 4, and row 1 is not listed because nothing below it cleared.
    const Case cases[] = {
        {"A, cleared, B, C, cleared, D, E from the bottom",
         "1,0,0,0,0,0/0,0,0,0,0,0/3,0,0,0,0,0/4,0,0,0,0,0/0,0,0,0,0,0/1,0,0,0,0,0/3,0,0,0,0,0",
         {{5, 1, 2}, {2, 1, 2}},
         {{3, 1, 1}, {4, 1, 1}, {6, 1, 2}, {7, 1, 2}},
         "1,0,0,0,0,0/3,0,0,0,0,0/4,0,0,0,0,0/1,0,0,0,0,0/3,0,0,0,0,0",
         {{2, 1, 3}, {3, 1, 4}, {4, 1, 1}, {5, 1, 3}}},
        {"columns from the left, each from its lowest block up",
         "0,0,2,0,0,0/0,0,3,0,0,0/0,0,0,0,0,0/4,0,1,0,0,0",
         {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {3, 3, 1}},
         {{4, 1, 3}, {4, 3, 1}},
         "4,0,2,0,0,0/0,0,3,0,0,0/0,0,1,0,0,0",
         {{1, 1, 4}, {3, 3, 1}}},
        {"the top block of each column cleared: nothing falls", "1,2,0,0,0,0", {{2, 1, 1}, {2, 2, 1}}, {},
         "1,2,0,0,0,0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board::Board b = parse(c.board);
        const std::vector<board::Fall> falls = board::settleFalls(b, c.cleared);
        EXPECT_EQ(falls, c.falls);
        EXPECT_EQ(board::applyFalls(b, falls), c.dropped);
        // text leaves out the empty rows above the highest block, so seven rows go in and five
        // come out.
        EXPECT_EQ(text(b), c.after);
    }
}

TEST(RepairGaps, OnlyTheTopOfEachEmptyRunUnderABlockIsAGap) {
    struct Case {
        const char* what;
        const char* board;
        const char* gaps;
    };
    // A block at row 4 over three empty cells gives row 3 alone, not rows 2 and 1. Within one
    // column the higher gap comes first.
    const Case cases[] = {
        {"a settled board has none", "1,2,3,0,0,0/1,2,0,0,0,0", ""},
        {"one gap", "1,1,1,0,0,0/0,0,0,0,2,0", "1,5"},
        {"a run of three empty cells: its top", "1,0,0,0,0,0/0,0,0,0,0,0/0,0,0,0,0,0/2,3,0,0,0,0", "3,1 3,2"},
        {"two gaps in one column", "0,0,0,0,0,0/1,0,0,0,0,0/0,0,0,0,0,0/1,0,0,0,0,0", "3,1 1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const board::CellList gaps = board::floatingGaps(parse(c.board));
        EXPECT_EQ(cells(gaps), c.gaps);
        for (const board::Cell& g : gaps) EXPECT_EQ(g.val, 0);
    }
}
