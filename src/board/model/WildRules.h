#pragma once
// What clears around a wild block, landed or dropped:
// - a wild group of two or more clears with exactly one colour block beside it, the first
//   found visiting the group by row ascending, then column descending, and each cell's
//   neighbours up, left, down, right; never the rest of that block's colour group;
// - otherwise the first neighbour (up, left, down, right) whose group, the wild joining it,
//   reaches three clears that group; a wild neighbour yields the wild group itself;
// - otherwise nothing.
#include "board/model/Board.h"

namespace board {

// The cells that clear for the wild at (row, col); empty or three or more.
CellList getAroundOctopus(const Board& board, int row, int col);

} // namespace board
