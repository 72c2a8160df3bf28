#pragma once
// What a landed bomb clears: every block of its 3 x 3 neighbourhood, itself included,
// whatever their number. A bomb that only drops in a settle never acts.
#include "board/model/Board.h"

namespace board {

// The occupied cells around (row, col), rows ascending, then columns, each with its kind.
CellList getBlastOctopus(const Board& board, int row, int col);

} // namespace board
