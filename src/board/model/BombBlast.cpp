/*
 * Scans the square around a cell and relies on kind() answering 0 off the board, so edges and
 * corners need no check of their own.
 */
#include "board/model/BombBlast.h"

namespace board {

CellList getBlastOctopus(const Board& board, int row, int col) {
    CellList cells;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (board.kind(r, c) > 0) cells.push_back({r, c, board.kind(r, c)});
    return cells;
}

} // namespace board
