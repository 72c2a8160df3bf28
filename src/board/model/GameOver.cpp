/*
 * One test looks at the cells of row rows - 1 themselves; the other uses the column height, so a
 * gap lower down keeps a column from counting.
 */
#include "board/model/GameOver.h"

namespace board {

bool topRowTaken(const Board& board) {
    for (int col = 1; col <= MAX_COL; ++col)
        if (board.kind(board.rows() - 1, col) > 0) return true;
    return false;
}

bool risenToTheTop(const Board& board) {
    for (int col = 1; col <= MAX_COL; ++col)
        if (board.getMaxPosYAtCol(col) == board.rows() - 1) return true;
    return false;
}

} // namespace board
