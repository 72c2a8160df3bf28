#include "automation/Script.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size() && std::isfinite(out);
}

bool integer(const std::string& s, int& out) {
    double d = 0;
    if (!number(s, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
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
std::string parseBoard(const std::string& spec, std::vector<std::vector<int>>& rows) {
    const auto lines = split(spec, '/');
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
    {"quit", {Kind::Quit, 0}},
};

// Fills the command from its arguments; answers an error text or "".
std::string parseArgs(ScriptCommand& c, const std::vector<std::string>& a) {
    double d = 0;
    switch (c.kind) {
    case Kind::Wait:
        if (!number(a[0], d) || d < 0 || d > 86400) return "wait needs seconds from 0 to 86400";
        c.seconds = d;
        return "";
    case Kind::Tap: case Kind::Down: case Kind::Move: case Kind::Up: {
        double x = 0, y = 0;
        if (!number(a[0], x) || !number(a[1], y)) return "needs two numbers X Y";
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

} // namespace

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
        if (it == kCommands.end()) {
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
