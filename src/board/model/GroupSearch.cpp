/*
 * Collects a group by recursion, with the growing list doubling as the record of visited cells.
 * groupOf wraps the search and tidies the raw list, which holds repeats.
 */
#include "board/model/GroupSearch.h"

#include "board/model/ClearList.h"
#include "board/model/Neighbours.h"

#include <algorithm>

namespace board {

// Depth-first; the board has at most 96 cells, so the depth stays small.
void FindOctopus(const Board& board, CellList& list, int kind, int row, int col) {
    // The start cell's own kind is not checked; the caller vouches for it. A cell reached by
    // recursion was already added by its caller, so it is recorded twice.
    list.push_back({row, col, kind});
    for (const RowCol& d : kNeighbours) {
        const int r = row + d.first;
        const int c = col + d.second;
        if (IsSigned(board, list, r, c)) continue;
        const int v = board.kind(r, c);
        // The comparison is with the kind searched for, so colour 2, wild, colour 2 in a row join,
        // while a colour 3 beside that wild stays out.
        if (v == kind || v == board.wildKind()) {
            list.push_back({r, c, kind});
            FindOctopus(board, list, kind, r, c);
        }
    }
}

bool IsSigned(const Board& board, const CellList& list, int row, int col) {
    if (board.IsInvalid(row, col)) return true;
    return std::any_of(list.begin(), list.end(), [&](const Cell& e) { return e.row == row && e.col == col; });
}

CellList groupOf(const Board& board, int kind, int row, int col) {
    CellList group;
    FindOctopus(board, group, kind, row, col);
    cleanupEliminate(group);
    return group;
}

} // namespace board
