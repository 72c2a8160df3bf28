#pragma once
// Script: the commands of a --script file, one a line, read whole before anything runs.
// Blank lines and lines starting with '#' are skipped. A bad line is an error naming its
// number, and then no command runs at all. The preamble commands ("option", "store") come
// before every other command: they set up the run (see main) and do nothing while it runs.
#include "engine/input/Key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        Wait, Tap, Down, Move, Up, Press, Shot, Dump, Background, Foreground, Board, Next, Quit,
        Key, Option, Store, Cancel
    };
    Kind kind = Kind::Quit;
    int line = 0;
    double seconds = 0;                  // wait
    float x = 0, y = 0;                  // tap, down, move, up, cancel
    std::string text;                    // press: widget name; shot, dump: file
    std::vector<std::vector<int>> rows;  // board: rows bottom-up, each of kBoardColumns kinds
    int kind2 = 0, column = 0;           // next: block kind and spawn column
    engine::KeyEvent key;                // key: the key, and whether it was a repeat
    std::vector<std::string> args;       // option: command-line words, e.g. {"--seed", "7"}
    // store: the key is in text; the value is one of these, by type
    enum class StoreType { Bool, Int, String } storeType = StoreType::Bool;
    bool boolValue = false;
    std::int64_t intValue = 0;
    std::string stringValue;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the whole script is good
};

inline constexpr int kBoardColumns = 6;
inline constexpr int kBoardMaxRows = 16;
inline constexpr int kBoardMaxKind = 6;

ScriptParse parseScript(const std::string& text, const std::string& fileName);

// The script names of the keys: left right down up pause back confirm fullscreen.
const char* keyName(engine::Key k);
std::optional<engine::Key> parseKeyName(const std::string& s);
