#pragma once
// The two ends of a game: at a spawn, a block in the top visible row (rows - 1); after a
// rising row, a column whose stack reaches just below it.
#include "board/model/Board.h"

namespace board {

bool topRowTaken(const Board& board);
bool risenToTheTop(const Board& board);

} // namespace board
