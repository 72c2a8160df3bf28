/*
 * Works in two steps: settleFalls only reads the board and lists the drops, then applyFalls writes
 * them. applyFalls empties only the cells that blocks leave, so emptying the cleared cells is up
 * to the caller.
 */
#include "board/model/Settle.h"

namespace board {

std::vector<Fall> settleFalls(const Board& board, const CellList& cleared) {
    std::vector<Fall> falls;
    for (int c = 1; c <= MAX_COL; ++c) {
        // Indexed directly by row, hence one extra slot for the unused row 0.
        std::vector<bool> gone(static_cast<std::size_t>(board.rows()) + 1, false);
        bool any = false;
        for (const Cell& e : cleared)
            if (e.col == c && e.row >= 1 && e.row <= board.rows()) gone[static_cast<std::size_t>(e.row)] = any = true;
        if (!any) continue;
        // h counts the cleared cells met on the way up: with rows 2 and 4 cleared, the block in
        // row 3 drops 1 and the one in row 5 drops 2.
        int h = 0;
        for (int r = 1; r <= board.rows(); ++r) {
            if (gone[static_cast<std::size_t>(r)])
                ++h;
            else if (h > 0 && board.kind(r, c) > 0)
                falls.push_back({r, c, h});
        }
    }
    return falls;
}

CellList applyFalls(Board& board, const std::vector<Fall>& falls) {
    CellList dropped;
    // The order of the list matters: if rows 3 and 4 both drop by 1, row 3 must move out before
    // row 4 is written into it.
    for (const Fall& f : falls) {
        const int kind = board.kind(f.row, f.col);
        board.at(f.row - f.h, f.col).val = kind;
        board.at(f.row, f.col).val = 0;
        dropped.push_back({f.row - f.h, f.col, kind});
    }
    return dropped;
}

} // namespace board
