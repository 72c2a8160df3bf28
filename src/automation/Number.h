#pragma once
// The numbers of command-line options and script lines: the whole text is one finite decimal.
#include <cmath>
#include <stdexcept>
#include <string>

inline bool parseNumber(const std::string& s, double& out) {
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (const std::logic_error&) {  // invalid_argument or out_of_range
        return false;
    }
    return used == s.size() && std::isfinite(out);
}
