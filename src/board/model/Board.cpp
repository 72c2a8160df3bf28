/*
 * Keeps the cells in one flat list whose index is the cell number minus 1, so getTag fixes the
 * layout for at() and the constructor must append in that same order. kind() checks the bounds,
 * at() does not.
 */
#include "board/model/Board.h"

#include <cmath>

namespace board {

int getTag(int row, int col) { return (row - 1) * MAX_COL + col; }

RowCol getPosByTag(int tag) {
    // Subtracting 1 keeps the last column in its own row: tag 12 gives floor(11 / 6) + 1 = row 2,
    // column 6. With floor, tag 0 lands in row 0, off the board, where truncation would give row
    // 1.
    const int row = static_cast<int>(std::floor(static_cast<double>(tag - 1) / MAX_COL)) + 1;
    return {row, tag - (row - 1) * MAX_COL};
}

Board::Board(int rows, int colours) : rows_(rows), colours_(colours) {
    cells_.reserve(static_cast<std::size_t>(rows * MAX_COL));
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= MAX_COL; ++col) cells_.push_back({row, col, 0});
}

bool Board::IsInvalid(int row, int col) const {
    return row < 1 || row > rows_ || col < 1 || col > MAX_COL;
}

int Board::kind(int row, int col) const { return IsInvalid(row, col) ? 0 : at(row, col).val; }

Cell& Board::at(int row, int col) { return cells_[static_cast<std::size_t>(getTag(row, col) - 1)]; }

const Cell& Board::at(int row, int col) const { return cells_[static_cast<std::size_t>(getTag(row, col) - 1)]; }

int Board::getMaxPosYAtCol(int col) const {
    if (col < 1 || col > MAX_COL || cells_.empty()) return 1;
    // Row rows - 1 is never examined: a column filled up to rows - 2 answers rows - 1 even if that
    // cell is taken.
    for (int row = 1; row <= rows_ - 2; ++row)
        if (at(row, col).val == 0) return row;
    return rows_ - 1;
}

bool Board::restsAt(int row, int col) const { return row <= 1 || kind(row - 1, col) > 0; }

} // namespace board
