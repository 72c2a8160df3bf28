#pragma once
// A rising row: a new bottom row comes in and every block but the falling one moves one row
// up; the blocks of the top row are not carried over. The falling block keeps its place on
// the screen and takes the cell of it, on top of the risen stack if the stack holds it.
#include "board/model/Board.h"

namespace board {

// The blocks of the risen board above the new bottom row, rows ascending, then columns,
// each with its kind; (fallRow, fallCol) is the falling block's cell (0, 0 for none).
CellList risenBlocks(const Board& before, int fallRow, int fallCol);
// The cell the falling block takes after a rise, from the cell of its position: the first
// empty one upward, the spawn row at most.
int rowAboveRisenStack(const Board& board, int row, int col);

} // namespace board
