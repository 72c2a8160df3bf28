#pragma once
// Script: the commands of a --script file, one a line, read whole before anything runs.
// Blank lines and lines starting with '#' are skipped. A bad line is an error naming its
// number, and then no command runs at all.
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Press, Shot, Dump, Background, Foreground, Board, Next, Quit };
    Kind kind = Kind::Quit;
    int line = 0;
    double seconds = 0;                  // wait
    float x = 0, y = 0;                  // tap, down, move, up
    std::string text;                    // press: widget name; shot, dump: file
    std::vector<std::vector<int>> rows;  // board: rows bottom-up, each of kBoardColumns kinds
    int kind2 = 0, column = 0;           // next: block kind and spawn column
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the whole script is good
};

inline constexpr int kBoardColumns = 6;
inline constexpr int kBoardMaxRows = 16;
inline constexpr int kBoardMaxKind = 6;

ScriptParse parseScript(const std::string& text, const std::string& fileName);
