#pragma once
// The neighbours of a cell as (row, column) steps, in the order every search visits them:
// up, left, down, right.
#include "board/model/Board.h"

namespace board {

inline constexpr RowCol kNeighbours[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

} // namespace board
