#include "board/model/WildRules.h"

#include "board/model/ClearList.h"
#include "board/model/GroupSearch.h"
#include "board/model/Neighbours.h"

#include <algorithm>

namespace board {

namespace {

// The wild group and the first colour block beside the cell (row, col) of it.
bool getAroundOne(const Board& board, const CellList& group, int row, int col, CellList& out) {
    for (const RowCol& d : kNeighbours) {
        const int r = row + d.first;
        const int c = col + d.second;
        if (IsSigned(board, group, r, c) || !board.isColour(board.kind(r, c))) continue;
        out = group;
        out.push_back({r, c, board.kind(r, c)});
        return true;
    }
    return false;
}

// The first neighbour's group of three or more, the wild joining it.
CellList getAroundTwo(const Board& board, int row, int col) {
    for (const RowCol& d : kNeighbours) {
        const int r = row + d.first;
        const int c = col + d.second;
        const int v = board.kind(r, c);
        if (v <= 0) continue;
        CellList found = groupOf(board, v, r, c);
        if (found.size() >= MIN_GROUP) return found;
    }
    return {};
}

} // namespace

CellList getAroundOctopus(const Board& board, int row, int col) {
    CellList group = groupOf(board, board.wildKind(), row, col);
    if (group.size() >= 2) {
        std::sort(group.begin(), group.end(), [](const Cell& a, const Cell& b) {
            return a.row < b.row || (a.row == b.row && a.col > b.col);
        });
        CellList out;
        for (const Cell& g : group)
            if (getAroundOne(board, group, g.row, g.col, out)) return out;
    }
    return getAroundTwo(board, row, col);
}

} // namespace board
