#pragma once
// The group of a block: the cells joined to it by neighbours (up, left, down, right) of its
// kind or wild. A wild passes the search on but never changes the kind searched for.
#include "board/model/Board.h"

namespace board {

// Appends the group of `kind` reached from (row, col) to `list`, every cell recorded as
// `kind`; cells may repeat (cleanupEliminate removes them). Cells already in the list are
// not entered again.
void FindOctopus(const Board& board, CellList& list, int kind, int row, int col);
// True when the cell is off the board or already in the list.
bool IsSigned(const Board& board, const CellList& list, int row, int col);

// The group of `kind` from (row, col), each cell once, in clear-list order.
CellList groupOf(const Board& board, int kind, int row, int col);

} // namespace board
