#include "automation/Script.h"

#include "automation/Number.h"
#include "automation/Options.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;

bool integer(const std::string& s, int& out) {
    double d = 0;
    if (!parseNumber(s, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<int>(d);
    return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

// "1,1,0,0,0,0/2,5,0,0,0,0": rows bottom-up.
std::string parseBoard(const std::string& text, std::vector<std::vector<int>>& rows) {
    const auto lines = split(text, '/');
    if (lines.empty() || static_cast<int>(lines.size()) > kBoardMaxRows) return "board needs 1 to 16 rows";
    for (const auto& line : lines) {
        const auto cells = split(line, ',');
        if (static_cast<int>(cells.size()) != kBoardColumns) return "board row \"" + line + "\" needs 6 kinds";
        std::vector<int> row;
        for (const auto& c : cells) {
            int k = 0;
            if (!integer(c, k) || k < 0 || k > kBoardMaxKind) return "board kind \"" + c + "\" is not 0 to 6";
            row.push_back(k);
        }
        rows.push_back(row);
    }
    return "";
}

const std::map<std::string, std::pair<Kind, int>> kCommands = {
    {"wait", {Kind::Wait, 1}},   {"tap", {Kind::Tap, 2}},        {"down", {Kind::Down, 2}},
    {"move", {Kind::Move, 2}},   {"up", {Kind::Up, 2}},          {"press", {Kind::Press, 1}},
    {"shot", {Kind::Shot, 1}},   {"dump", {Kind::Dump, 1}},      {"background", {Kind::Background, 0}},
    {"foreground", {Kind::Foreground, 0}}, {"board", {Kind::Board, 1}}, {"next", {Kind::Next, 2}},
    {"quit", {Kind::Quit, 0}},   {"cancel", {Kind::Cancel, 2}},
};

// Fills the command from its arguments; answers an error text or "".
std::string parseArgs(ScriptCommand& c, const std::vector<std::string>& a) {
    double d = 0;
    switch (c.kind) {
    case Kind::Wait:
        if (!parseNumber(a[0], d) || d < 0 || d > 86400) return "wait needs seconds from 0 to 86400";
        c.seconds = d;
        return "";
    case Kind::Tap: case Kind::Down: case Kind::Move: case Kind::Up: case Kind::Cancel: {
        double x = 0, y = 0;
        if (!parseNumber(a[0], x) || !parseNumber(a[1], y)) return "needs two numbers X Y";
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        return "";
    }
    case Kind::Shot: case Kind::Dump: case Kind::Press:
        c.text = a[0];
        return "";
    case Kind::Board:
        return parseBoard(a[0], c.rows);
    case Kind::Next:
        if (!integer(a[0], c.kind2) || c.kind2 < 1 || c.kind2 > kBoardMaxKind) return "next needs a kind from 1 to 6";
        if (!integer(a[1], c.column) || c.column < 1 || c.column > kBoardColumns) return "next needs a column from 1 to 6";
        return "";
    default:
        return "";
    }
}

constexpr std::array<const char*, 8> kKeyNames = {"left", "right", "down", "up", "pause", "back", "confirm", "fullscreen"};

// "key NAME [repeat]".
std::string parseKey(ScriptCommand& c, const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "repeat"))
        return "key takes a name and an optional \"repeat\"";
    const auto k = parseKeyName(w[1]);
    if (!k) return "key needs left, right, down, up, pause, back, confirm or fullscreen";
    c.key = {*k, w.size() == 3};
    return "";
}

// "option --name VALUE...": command-line options, checked as the command line checks them.
std::string parseOption(ScriptCommand& c, const std::vector<std::string>& w) {
    c.args.assign(w.begin() + 1, w.end());
    if (c.args.empty()) return "option needs command-line options";
    for (const auto& a : c.args)
        if (a == "--script" || a == "--record" || a == "--headless" || a == "--help")
            return "option cannot set " + a;
    const OptionsParse p = parseOptions(c.args);
    return p.error;
}

// "store KEY bool|int|string VALUE"; a string value is a JSON string (it may hold spaces).
std::string parseStore(ScriptCommand& c, const std::vector<std::string>& w, const std::string& line) {
    using T = ScriptCommand::StoreType;
    if (w.size() < 4) return "store takes KEY bool|int|string VALUE";
    c.text = w[1];
    if (w[2] == "bool") {
        if (w.size() != 4 || (w[3] != "true" && w[3] != "false")) return "store bool needs true or false";
        c.storeType = T::Bool;
        c.boolValue = w[3] == "true";
    } else if (w[2] == "int") {
        std::size_t used = 0;
        try {
            c.intValue = std::stoll(w[3], &used);
        } catch (...) {
            used = 0;
        }
        if (w.size() != 4 || used == 0 || used != w[3].size()) return "store int needs a whole number";
        c.storeType = T::Int;
    } else if (w[2] == "string") {
        // The value is the rest of the line after the first three words.
        std::size_t at = 0;
        for (int word = 0; word < 3; ++word) {
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
        }
        const auto j = nlohmann::json::parse(line.substr(at), nullptr, false);
        if (j.is_discarded() || !j.is_string()) return "store string needs a JSON string, e.g. \"text\"";
        c.storeType = T::String;
        c.stringValue = j.get<std::string>();
    } else {
        return "store needs the type bool, int or string";
    }
    return "";
}

} // namespace

const char* keyName(engine::Key k) {
    const auto i = static_cast<std::size_t>(k);
    return i < kKeyNames.size() ? kKeyNames[i] : "unknown";
}

std::optional<engine::Key> parseKeyName(const std::string& s) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (s == kKeyNames[i]) return static_cast<engine::Key>(i);
    return std::nullopt;
}

ScriptParse parseScript(const std::string& text, const std::string& fileName) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        const auto it = kCommands.find(w[0]);
        std::string error;
        ScriptCommand c;
        c.line = number;
        const bool preamble = w[0] == "option" || w[0] == "store";
        if (preamble && !out.commands.empty() && out.commands.back().kind != Kind::Option &&
            out.commands.back().kind != Kind::Store) {
            error = w[0] + " is only valid before every other command";
        } else if (w[0] == "option") {
            c.kind = Kind::Option;
            error = parseOption(c, w);
        } else if (w[0] == "store") {
            c.kind = Kind::Store;
            error = parseStore(c, w, line);
        } else if (w[0] == "key") {
            c.kind = Kind::Key;
            error = parseKey(c, w);
        } else if (it == kCommands.end()) {
            error = "unknown command \"" + w[0] + "\"";
        } else if (static_cast<int>(w.size()) - 1 != it->second.second) {
            error = w[0] + " takes " + std::to_string(it->second.second) + " argument(s)";
        } else {
            c.kind = it->second.first;
            error = parseArgs(c, std::vector<std::string>(w.begin() + 1, w.end()));
        }
        if (!error.empty()) {
            out.commands.clear();
            out.error = fileName + ":" + std::to_string(number) + ": " + error;
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}
