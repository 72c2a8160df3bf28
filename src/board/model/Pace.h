#pragma once
// The pace of a game by its score: the level, one more every SCORE_GROWUP points, and the
// seconds between rising rows, DEFAULT_GROWUP at first and one second less per SCORE_GROWUP
// points, never below TOP_GROWUP.
namespace board {

inline constexpr int DEFAULT_GROWUP = 10;
inline constexpr int TOP_GROWUP = 4;
inline constexpr int SCORE_GROWUP = 500;

int levelOf(long long score);
float risingInterval(long long score);

} // namespace board
