#pragma once
// What clears after a settle: the groups of the blocks that moved (a colour block's group,
// the wild rules for a wild; a dropped bomb never acts), all of them as one clear. A block
// that did not move clears only as a member of a moved block's group.
#include "board/model/Board.h"

namespace board {

// `dropped`: the blocks the settle moved, at their new cells. Empty when nothing clears,
// else three or more cells in clear-list order.
CellList continueEliminate(const Board& board, const CellList& dropped);

} // namespace board
