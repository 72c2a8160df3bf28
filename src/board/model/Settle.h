#pragma once
// The settle after a clear: every block above a cleared cell drops by the number of cleared
// cells below it in its column, so each column closes up whatever the shape of the clear.
#include "board/model/Board.h"

#include <vector>

namespace board {

// A block that drops h rows from (row, col).
struct Fall {
    int row = 0;
    int col = 0;
    int h = 0;
    friend bool operator==(const Fall&, const Fall&) = default;
};

// The falls of a settle over `cleared`, column by column from the left, each column from
// its lowest moving block upward (so every destination is empty when its block arrives).
std::vector<Fall> settleFalls(const Board& board, const CellList& cleared);
// Makes the falls on the board; answers the drop list, each block at its new cell.
CellList applyFalls(Board& board, const std::vector<Fall>& falls);

} // namespace board
