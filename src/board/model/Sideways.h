#pragma once
// Where a move of the falling block ends: the target search with its obstruction walk, and
// whether a sideways move from the block's cell is allowed at all.
//
// For a sideways move the row limit is the block's row - 1 when the target column stands as
// high as the block's column, row - 2 when it is higher or one row lower, and row - 1 - d
// when it is d >= 2 rows lower. The walk stops at the first column on the way over that
// limit; a column further on is not looked at.
#include "board/model/Board.h"

namespace board {

// The reachable end of a move from (row, col) by the steps: an obstruction on the way for a
// sideways move, otherwise the target limited to the board and raised to the column height.
RowCol getNextPos(const Board& board, int row, int col, int deltaRow, int deltaCol);
// The highest column on the way from next to col up to col + deltaCol (the nearer one on
// equal heights); the walk ends early once a column reaches rows - 1 or exceeds maxY.
RowCol getObstruct(const Board& board, int col, int deltaCol, int maxY);
// The column col + colDelta kept on the board, and the row row + rowDelta raised to its height.
RowCol getLegalRowCol(const Board& board, int row, int col, int rowDelta, int colDelta);

// A block at (row, col) may move sideways to newCol: no column on the way stands in its way
// and the cell beside it at its row is empty. All or nothing: a move over several columns
// is refused whole.
bool canMoveSideways(const Board& board, int row, int col, int newCol);

} // namespace board
