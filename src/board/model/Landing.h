#pragma once
// What clears when the falling block comes to rest: the group of a colour block (three or
// more), the wild rules for a wild block, the whole neighbourhood for a bomb.
#include "board/model/Board.h"

namespace board {

struct Landing {
    CellList cleared;    // in clear-list order; empty when nothing clears
    bool blast = false;  // a bomb went off
};

Landing landingClear(const Board& board, int row, int col);

} // namespace board
