/*
 * Chooses a search by the kind found at the cell, so the landed block must already be written to
 * the board. An empty or off-board cell matches no branch and clears nothing.
 */
#include "board/model/Landing.h"

#include "board/model/BombBlast.h"
#include "board/model/ClearList.h"
#include "board/model/GroupSearch.h"
#include "board/model/WildRules.h"

namespace board {

Landing landingClear(const Board& board, int row, int col) {
    const int kind = board.kind(row, col);
    Landing landing;
    if (board.isColour(kind)) {
        landing.cleared = groupOf(board, kind, row, col);
    } else if (kind == board.wildKind()) {
        landing.cleared = getAroundOctopus(board, row, col);
    } else if (kind == board.bombKind()) {
        landing.cleared = getBlastOctopus(board, row, col);
        landing.blast = true;
    }
    cleanupEliminate(landing.cleared);
    // A colour pair has size 2 and is dropped here, while a bomb with no neighbours still clears
    // its own single cell.
    if (landing.cleared.size() < MIN_GROUP && !landing.blast) landing.cleared.clear();
    return landing;
}

} // namespace board
