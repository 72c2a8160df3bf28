/*
 * Searches from each moved block and merges the finds, so the board must already hold the blocks
 * at their new cells.
 */
#include "board/model/ChainPass.h"

#include "board/model/ClearList.h"
#include "board/model/GroupSearch.h"
#include "board/model/WildRules.h"

namespace board {

CellList continueEliminate(const Board& board, const CellList& dropped) {
    CellList cleared;
    for (const Cell& d : dropped) {
        CellList found;
        if (board.isColour(d.val))
            found = groupOf(board, d.val, d.row, d.col);
        else if (d.val == board.wildKind())
            found = getAroundOctopus(board, d.row, d.col);
        // Size is tested per search, before merging, so two separate pairs never add up to a
        // clear.
        if (found.size() >= MIN_GROUP) cleared.insert(cleared.end(), found.begin(), found.end());
    }
    // Two moved blocks of one group each find all of it; the repeats go here.
    cleanupEliminate(cleared);
    return cleared;
}

} // namespace board
