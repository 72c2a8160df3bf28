/*
 * Parses strings such as "right-40" or "50%-10" into a fraction and an offset. The text is
 * consumed from the front: first a base, which is a word or a percentage, then at most one signed
 * offset, after which nothing may remain. readUnsigned serves both numbers and leaves the signs to
 * its caller.
 */
#include "engine/ui/RelativeValue.h"

#include "engine/platform/DecimalText.h"

#include <cmath>
#include <string>

namespace engine {
namespace {

// Reads an unsigned decimal "12", "12.5" or ".5" from the front of s; advances s.
std::optional<float> readUnsigned(std::string_view& s) {
    std::size_t n = 0;
    bool digits = false;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') { ++n; digits = true; }
    if (n < s.size() && s[n] == '.') {
        ++n;
        bool frac = false;
        while (n < s.size() && s[n] >= '0' && s[n] <= '9') { ++n; frac = true; }
        // A point needs digits after it: ".5" is accepted, "5." is not.
        if (!frac) return std::nullopt;
        digits = true;
    }
    if (!digits || n > 24) return std::nullopt;
    const std::optional<double> v = parseDecimal(s.substr(0, n));
    const auto f = static_cast<float>(v.value_or(0));
    if (!v || !std::isfinite(f)) return std::nullopt;
    // The view advances only on success, past exactly the characters that were parsed.
    s.remove_prefix(n);
    return f;
}

struct Edge {
    std::string_view word;
    float fraction;
    RelativeAxis axis;
};
constexpr Edge kEdges[] = {
    {"left", 0.0f, RelativeAxis::X},   {"right", 1.0f, RelativeAxis::X},
    {"bottom", 0.0f, RelativeAxis::Y}, {"top", 1.0f, RelativeAxis::Y},
};

} // namespace

std::optional<RelativeValue> parseRelativeValue(std::string_view s, RelativeAxis axis, RelativeKind kind) {
    RelativeValue v;
    // Handled apart from the edge table because it is valid on both axes.
    if (s.starts_with("center")) {
        if (kind == RelativeKind::Length) return std::nullopt;
        v.fraction = 0.5f;
        s.remove_prefix(6);
    } else if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') {
        if (kind == RelativeKind::Length) return std::nullopt;
        bool found = false;
        for (const Edge& e : kEdges) {
            if (s.starts_with(e.word)) {
                // A known edge on the wrong axis, such as "top" for x, fails at once.
                if (e.axis != axis) return std::nullopt;
                v.fraction = e.fraction;
                s.remove_prefix(e.word.size());
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    } else {
        // A percentage, optionally negative.
        bool negative = false;
        if (!s.empty() && s[0] == '-') { negative = true; s.remove_prefix(1); }
        const auto pct = readUnsigned(s);
        // The percent sign is required, so a plain "40" in string form is refused.
        if (!pct || s.empty() || s[0] != '%') return std::nullopt;
        s.remove_prefix(1);
        v.fraction = (negative ? -*pct : *pct) / 100.0f;
        // A fraction of 100 means 10000 percent.
        if (std::fabs(v.fraction) > 100.0f) return std::nullopt;
    }
    if (s.empty()) return v;
    if (s[0] != '+' && s[0] != '-') return std::nullopt;
    const bool minus = s[0] == '-';
    s.remove_prefix(1);
    // readUnsigned takes no sign, so "50%--10" fails here. "50%-10" gives fraction 0.5 and offset
    // -10, which resolves to 90 for an extent of 200.
    const auto off = readUnsigned(s);
    if (!off || !s.empty() || *off > kMaxLayoutPoints) return std::nullopt;
    v.offset = minus ? -*off : *off;
    return v;
}

} // namespace engine
