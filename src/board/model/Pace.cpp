/*
 * Counts full steps of SCORE_GROWUP by integer division: 1499 points make two steps, so level 3
 * and 8 seconds.
 */
#include "board/model/Pace.h"

#include <algorithm>

namespace board {

int levelOf(long long score) { return static_cast<int>(score / SCORE_GROWUP) + 1; }

float risingInterval(long long score) {
    // The lower bound takes hold at 3000 points, where 10 - 6 = 4.
    return static_cast<float>(std::max<long long>(TOP_GROWUP, DEFAULT_GROWUP - score / SCORE_GROWUP));
}

} // namespace board
