// What clears: the clear list's order and score, the landing of a colour, wild and bomb block,
// and the chain pass over the blocks a settle moved; small boards, cells listed in the order
// the screen clears them.
#include "BoardText.h"

#include "board/model/ChainPass.h"
#include "board/model/ClearList.h"
#include "board/model/Landing.h"

#include <gtest/gtest.h>

using namespace boardtext;

// Decides which cells clear and what they score, both when a block lands and when a settle has
// moved blocks. landingClear starts from the landed block's cell, while continueEliminate starts
// from the moved blocks and joins their groups into one list. The expected texts follow the order
// that cleanupEliminate gives: columns from the left, each from its top cell down, without
// duplicates.
TEST(ClearList, EachCellOnceByColumnThenRowDescending) {
    board::CellList list = {{1, 2, 1}, {3, 1, 1}, {1, 2, 1}, {2, 1, 5}, {3, 1, 1}, {2, 2, 1}, {3, 1, 1}};
    board::cleanupEliminate(list);
    EXPECT_EQ(list, (board::CellList{{3, 1, 1}, {2, 1, 5}, {2, 2, 1}, {1, 2, 1}}));
    board::CellList empty;
    board::cleanupEliminate(empty);
    EXPECT_TRUE(empty.empty());
    board::CellList some = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}};
    // The numbers are indices from 0 into the list as it was passed in. The repeated 1 removes
    // just one cell, and index 3 still means the fourth cell after index 1 has gone.
    board::ClearRepeatRecord(some, {1, 3, 1});
    EXPECT_EQ(some, (board::CellList{{1, 1, 0}, {3, 1, 0}}));
}

TEST(ClearList, AClearScoresTwiceTheSquareOfItsCells) {
    // The score grows with the square, so how cells are grouped into lists matters: six cells in
    // one list score 72, two lists of three only 36.
    const std::pair<int, long long> scores[] = {{1, 2}, {2, 8}, {3, 18}, {4, 32}, {5, 50}, {6, 72}, {9, 162}};
    for (const auto& [n, score] : scores) EXPECT_EQ(board::computeScore(n), score) << n << " cells";
}

TEST(Landing, WhatClearsWhereTheBlockComesToRest) {
    struct Case {
        const char* what;
        const char* board;  // the landed block already in its cell
        int row, col;
        const char* cleared;
        bool blast;
    };
    // In these boards 5 is the wild and 6 the bomb, and a group needs three cells, wilds included.
    // In the wild-on-wild case the 3 at row 1 is taken before the 4 at row 2, and the other two 3s
    // stay. Where the lone wild passes a neighbour over, the 4 below it makes only two, while the
    // pair of 3s to its left makes three.
    const Case cases[] = {
        {"a colour on two of its colour", "1,2,0,0,0,0/1,0,0,0,0,0/1,0,0,0,0,0", 3, 1, "3,1 2,1 1,1", false},
        {"a pair stays", "1,1,0,0,0,0", 1, 2, "", false},
        {"colour, wild, colour in a line; a third colour above the wild stays out",
         "1,5,1,0,0,0/0,2,0,0,0,0", 1, 3, "1,1 1,2 1,3", false},
        {"wild on a wild takes one colour block, the first in row order, not the rest of its group",
         "5,3,3,3,0,0/5,4,0,0,0,0", 2, 1, "2,1 1,1 1,2", false},
        {"three wilds and no colour beside them clear on their own", "5,0,0,0,0,0/5,0,0,0,0,0/5,0,0,0,0,0", 3, 1,
         "3,1 2,1 1,1", false},
        {"lone wild on a pair; the pair below wins over the pair to the right",
         "2,4,0,0,0,0/2,3,0,0,0,0/5,3,0,0,0,0", 3, 1, "3,1 2,1 1,1", false},
        {"lone wild whose neighbours stay below three", "1,4,0,0,0,0/5,3,0,0,0,0", 2, 1, "", false},
        {"lone wild passes over a neighbour that stays below three to the next that reaches it",
         "3,4,0,0,0,0/3,5,0,0,0,0/0,1,0,0,0,0", 2, 2, "2,1 1,1 2,2", false},
        {"a bomb with one neighbour", "1,0,2,0,0,0/6,0,0,0,0,0", 2, 1, "2,1 1,1", true},
        {"a lone bomb clears itself", "6,0,0,2,0,0", 1, 1, "1,1", true},
        {"a bomb amid blocks clears its 3 x 3 neighbourhood and no more",
         "1,2,3,4,0,0/2,6,4,1,0,0/3,4,1,2,0,0/1,1,1,1,0,0", 2, 2, "3,1 2,1 1,1 3,2 2,2 1,2 3,3 2,3 1,3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const board::Landing landing = board::landingClear(parse(c.board), c.row, c.col);
        EXPECT_EQ(cells(landing.cleared), c.cleared);
        // The flag is true even for a bomb that clears only itself, so the number of cleared cells
        // cannot stand in for it.
        EXPECT_EQ(landing.blast, c.blast);
    }
}

TEST(ChainPass, TheBlocksThatMovedAndTheirGroupsClearAsOneList) {
    struct Case {
        const char* what;
        const char* board;  // after the settle
        board::CellList dropped;
        const char* cleared;
    };
    // Only groups reached from a moved block clear, so three 2s side by side stay when only a 1
    // has moved. In the bomb case the three 1s touch the bomb but stay as well, since none of them
    // moved and a dropped bomb does not go off.
    const Case cases[] = {
        {"two groups of one pass are one list", "1,1,1,2,2,2", {{1, 1, 1}, {1, 4, 2}}, "1,1 1,2 1,3 1,4 1,5 1,6"},
        {"a group that no moved block belongs to stays", "1,1,1,2,2,2", {{1, 1, 1}}, "1,1 1,2 1,3"},
        {"two moved blocks of one group clear it once", "1,1,1,0,0,0", {{1, 1, 1}, {1, 2, 1}}, "1,1 1,2 1,3"},
        {"a moved pair stays", "1,1,0,0,0,0", {{1, 1, 1}}, ""},
        {"a dropped bomb never acts", "1,6,2,0,0,0/1,1,2,0,0,0", {{1, 2, B}}, ""},
        {"a dropped wild follows the wild rules", "5,3,3,3,0,0/5,4,0,0,0,0", {{2, 1, W}}, "2,1 1,1 1,2"},
        {"nothing moved", "1,1,1,0,0,0", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cells(board::continueEliminate(parse(c.board), c.dropped)), c.cleared);
    }
}
