#pragma once
// Small boards as text for the rule tests: rows bottom-up separated by '/', MAX_COL kinds a
// row separated by commas ("1,1,0,0,0,0/2,5,0,0,0,0"), on a board of 16 rows and the four
// colours of every palette: 1 to 4 colour blocks, W wild, B bomb.
#include "board/model/Board.h"

#include <sstream>
#include <string>
#include <vector>

namespace boardtext {

inline constexpr int W = 5;
inline constexpr int B = 6;
inline constexpr int ROWS = 16;

inline board::Board parse(const std::string& text, int rows = ROWS) {
    board::Board b(rows, 4);
    std::stringstream all(text);
    std::string rowText;
    for (int r = 1; std::getline(all, rowText, '/'); ++r) {
        std::stringstream rs(rowText);
        std::string v;
        for (int c = 1; std::getline(rs, v, ','); ++c) b.at(r, c).val = std::stoi(v);
    }
    return b;
}

// Columns filled to these heights with kinds that never form a group (a checkerboard of 1
// and 2).
inline board::Board columns(const std::vector<int>& heights, int rows = ROWS) {
    board::Board b(rows, 4);
    for (int c = 1; c <= board::MAX_COL; ++c)
        for (int r = 1; r <= heights[static_cast<std::size_t>(c - 1)]; ++r) b.at(r, c).val = (r + c) % 2 + 1;
    return b;
}

// The board as text, without the empty rows at the top.
inline std::string text(const board::Board& b) {
    std::string all;
    std::string pending;
    for (int r = 1; r <= b.rows(); ++r) {
        std::string row;
        for (int c = 1; c <= board::MAX_COL; ++c) row += (c > 1 ? "," : "") + std::to_string(b.kind(r, c));
        pending += (r > 1 ? "/" : "") + row;
        if (row != "0,0,0,0,0,0") {
            all += pending;
            pending.clear();
        }
    }
    return all;
}

// A list of cells as "row,col row,col ...", in its order.
inline std::string cells(const board::CellList& list) {
    std::string s;
    for (const board::Cell& c : list) s += (s.empty() ? "" : " ") + std::to_string(c.row) + "," + std::to_string(c.col);
    return s;
}

} // namespace boardtext
