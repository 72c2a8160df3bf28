/*
 * Sorts the cells so that repeats of one cell stand together, notes all but the first of each run,
 * and erases those by index.
 */
#include "board/model/ClearList.h"

#include <algorithm>
#include <functional>

namespace board {

void cleanupEliminate(CellList& list) {
    if (list.empty()) return;
    // The kind is not compared and std::sort is not stable, so which of two repeats with different
    // kinds survives is not defined.
    std::sort(list.begin(), list.end(), [](const Cell& a, const Cell& b) {
        return a.col < b.col || (a.col == b.col && a.row > b.row);
    });
    std::vector<std::size_t> repeats;
    // ref marks the first record of the current cell: for A A A B, indices 1 and 2 are noted and
    // ref moves to 3.
    std::size_t ref = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].row == list[ref].row && list[i].col == list[ref].col)
            repeats.push_back(i);
        else
            ref = i;
    }
    ClearRepeatRecord(list, std::move(repeats));
}

// From the highest index down, so the indices still to go stay valid.
void ClearRepeatRecord(CellList& list, std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end(), std::greater<>());
    // An index left in twice would erase a second, different record that had shifted into its
    // place.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (std::size_t i : indices)
        if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace board
