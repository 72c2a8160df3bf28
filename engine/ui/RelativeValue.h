#pragma once
// RelativeValue: a layout coordinate or length given relative to its parent's extent.
//
// Every form of the grammar reduces to fraction * extent + offset, so a value resolves
// against any parent size and interpolates linearly (the grammar is in docs/layout-format.md):
//   40          points (a JSON number)
//   "50%"       half the extent        "center"     the same as "50%"
//   "right-40"  40 points left of the parent's right edge (x); "top-100" likewise for y
//   "left+8", "bottom+8", "center+256", "50%-10"   a base and a signed offset in points
#include <optional>
#include <string_view>

namespace engine {

struct RelativeValue {
    float fraction = 0;  // of the parent's extent along the axis
    float offset = 0;    // points
    float resolve(float extent) const { return fraction * extent + offset; }
    static RelativeValue points(float p) { return {0, p}; }
};

// Horizontal values (x, width) measure against the parent's width, vertical ones against
// its height; edge names are only valid on their own axis, and lengths take no edge names.
enum class RelativeAxis { X, Y };
enum class RelativeKind { Coordinate, Length };

// Parses the string form; nullopt for anything outside the grammar or beyond the bounds
// (offsets within ±100000 points, fractions within ±100).
std::optional<RelativeValue> parseRelativeValue(std::string_view text, RelativeAxis axis, RelativeKind kind);

inline constexpr float kMaxLayoutPoints = 100000.0f;

} // namespace engine
