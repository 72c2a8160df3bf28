#pragma once
// A clear list: the cells that one clear takes away, each once, in the order the screen
// animates them, and what the clear scores.
#include "board/model/Board.h"

#include <cstddef>
#include <vector>

namespace board {

// The smallest group that clears; a landed bomb is exempt.
inline constexpr std::size_t MIN_GROUP = 3;

// Leaves each cell once, sorted by column ascending, then row descending.
void cleanupEliminate(CellList& list);
// Removes the records at these indices (any order, repeats allowed).
void ClearRepeatRecord(CellList& list, std::vector<std::size_t> indices);

// The score of a clear of n cells.
inline constexpr long long computeScore(long long n) { return 2 * n * n; }

} // namespace board
