#pragma once
// The gap list of the repair pass: an empty cell right under a block is a floating gap.
// Only the topmost cell of an empty run under a block is one, so such a run closes by one
// row per pass (the gaps clear and settle like any clear).
#include "board/model/Board.h"

namespace board {

// The floating gaps, in clear-list order, each recorded with kind 0.
CellList floatingGaps(const Board& board);

} // namespace board
