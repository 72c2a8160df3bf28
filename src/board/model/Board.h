#pragma once
// The board's model: a plain value that holds the cells of the board and the number of
// colours of the game, and answers what the board looks like (a cell's kind, a column's
// height, where a block rests). The rules of the game are free functions on it, one rule a
// file beside this one; none of them knows of nodes, actions, sounds, the clock or random
// draws, so each can be asked about a small board directly.
//
// Rows count from 1 at the bottom, columns from 1 at the left. Kinds: 0 empty, 1 to N a
// colour of the palette, N + 1 wild, N + 2 bomb.
#include <utility>
#include <vector>

namespace board {

inline constexpr int MAX_COL = 6;

// A board cell, and the record of the searches and lists (the kind in val).
struct Cell {
    int row = 0;
    int col = 0;
    int val = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
using CellList = std::vector<Cell>;
using RowCol = std::pair<int, int>;

// The cell number of a cell, (row - 1) * MAX_COL + col, and back.
int getTag(int row, int col);
RowCol getPosByTag(int tag);

class Board {
public:
    // No cells: the board before the first game.
    Board() = default;
    // An empty board of rows x MAX_COL cells for a palette of this many colours.
    Board(int rows, int colours);

    int rows() const { return rows_; }
    int colours() const { return colours_; }
    int wildKind() const { return colours_ + 1; }
    int bombKind() const { return colours_ + 2; }
    bool isColour(int kind) const { return kind >= 1 && kind <= colours_; }

    // The cells in row-major order from the bottom: the cell numbered n is at n - 1.
    const CellList& cells() const { return cells_; }
    bool empty() const { return cells_.empty(); }

    // True when the cell lies outside the board.
    bool IsInvalid(int row, int col) const;
    // The kind of a cell; 0 for a cell off the board.
    int kind(int row, int col) const;
    // The cell itself; the caller checks IsInvalid first.
    Cell& at(int row, int col);
    const Cell& at(int row, int col) const;

    // The row where a block dropped into the column comes to rest: the lowest empty row
    // among 1 to rows - 2, else rows - 1; 1 for a column off the board.
    int getMaxPosYAtCol(int col) const;
    // A block in this cell rests: it is on the bottom row or on a block.
    bool restsAt(int row, int col) const;

    friend bool operator==(const Board&, const Board&) = default;

private:
    int rows_ = 0;
    int colours_ = 0;
    CellList cells_;
};

} // namespace board
