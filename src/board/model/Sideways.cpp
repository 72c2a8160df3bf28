/*
 * Decides sideways moves by comparing column heights with a row limit. canMoveSideways passes a
 * row step of 0, getNextPos derives the real step and limit, getObstruct looks for a column in the
 * way, and getLegalRowCol supplies the end when there is none.
 */
#include "board/model/Sideways.h"

#include <algorithm>

namespace board {

RowCol getNextPos(const Board& board, int row, int col, int deltaRow, int deltaCol) {
    if (deltaRow == 0) deltaRow = board.getMaxPosYAtCol(col + deltaCol) - board.getMaxPosYAtCol(col);
    // A higher target and one a single row lower both become -1; 0 and drops of 2 or more stay.
    // For a block in row 8, a target 2 higher gives limit 6, a target 2 lower gives 5.
    if (deltaRow >= -1 && deltaRow != 0) deltaRow = -1;
    const int limit = row - (1 - deltaRow);
    const auto [maxRow, maxCol] = getObstruct(board, col, deltaCol, limit);
    // A column exactly at the limit counts as an obstruction here, although the walk in
    // getObstruct only breaks off above it.
    if (deltaCol != 0 && limit <= maxRow && maxRow > 0 && maxCol > 0) return {maxRow, maxCol};
    return getLegalRowCol(board, row, col, deltaRow, deltaCol);
}

RowCol getObstruct(const Board& board, int col, int deltaCol, int maxY) {
    int maxRow = 0;
    int maxCol = 0;
    if (deltaCol == 0) return {maxRow, maxCol};
    const int step = deltaCol > 0 ? 1 : -1;
    for (int k = col + step; k >= 1 && k <= MAX_COL; k += step) {
        const int h = board.getMaxPosYAtCol(k);
        if (h > maxRow) {
            maxRow = h;
            maxCol = k;
        }
        if (maxRow >= board.rows() - 1 || maxRow > maxY) break;
        // Tested last, so the target column's own height is included before the walk ends.
        if (k == col + deltaCol) break;
    }
    return {maxRow, maxCol};
}

RowCol getLegalRowCol(const Board& board, int row, int col, int rowDelta, int colDelta) {
    const int c = std::clamp(col + colDelta, 1, MAX_COL);
    return {std::max(row + rowDelta, board.getMaxPosYAtCol(c)), c};
}

bool canMoveSideways(const Board& board, int row, int col, int newCol) {
    const auto [endRow, endCol] = getNextPos(board, row, col, 0, newCol - col);
    // With own and target columns equally high and a nearer one of height 5, a block in row 5 is
    // refused, while one in row 6 passes over.
    if (row <= endRow && endCol != newCol) return false;
    return !board.IsInvalid(row, newCol) && board.kind(row, newCol) == 0;
}

} // namespace board
