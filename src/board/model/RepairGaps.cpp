/*
 * Compares each cell with the one above it, so the scan ends at rows - 1; blocks in rows 1 and 4
 * with nothing between give only row 3.
 */
#include "board/model/RepairGaps.h"

#include "board/model/ClearList.h"

namespace board {

CellList floatingGaps(const Board& board) {
    CellList gaps;
    for (int r = 1; r < board.rows(); ++r)
        for (int c = 1; c <= MAX_COL; ++c)
            if (board.kind(r, c) == 0 && board.kind(r + 1, c) > 0) gaps.push_back({r, c, 0});
    cleanupEliminate(gaps);
    return gaps;
}

} // namespace board
