/*
 * Lists the risen blocks from the board as it was before, leaving that board unchanged, and finds
 * the falling block's row separately.
 */
#include "board/model/RisingRow.h"

namespace board {

CellList risenBlocks(const Board& before, int fallRow, int fallCol) {
    CellList blocks;
    for (int row = 2; row <= before.rows(); ++row)
        for (int col = 1; col <= MAX_COL; ++col) {
            const int kind = before.kind(row - 1, col);
            // The falling block is recognised by its old cell; 0, 0 matches nothing because row -
            // 1 is at least 1.
            if (kind > 0 && !(row - 1 == fallRow && col == fallCol)) blocks.push_back({row, col, kind});
        }
    return blocks;
}

// From row 5 with rows 5 and 6 taken the answer is 7; at the last row the walk stops even if that
// cell is taken.
int rowAboveRisenStack(const Board& board, int row, int col) {
    while (row < board.rows() && board.kind(row, col) > 0) ++row;
    return row;
}

} // namespace board
