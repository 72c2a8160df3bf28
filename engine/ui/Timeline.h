#pragma once
// Timeline: a named animation of a layout, as data. Each track drives one widget (found by
// name when the animation starts) through key frames; each property interpolates between
// the keys that hold it, with the ease of the segment's first key; before its first key a
// property holds that key's value and after its last key the last value. "visible" is a step:
// the value of the latest key at or before the time.
#include "engine/core/Types.h"
#include "engine/ui/RelativeValue.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;

enum class Ease { Linear, SineIn, SineOut, SineInOut, BackOut };

// The eased progress for a linear progress p in [0, 1].
float applyEase(Ease e, float p);

struct TimelineKey {
    float t = 0;  // seconds from the animation's start
    Ease ease = Ease::Linear;
    std::optional<std::array<RelativeValue, 2>> position;  // x against width, y against height
    std::optional<Vec2> scale;                              // sx, sy
    std::optional<float> rotation;                          // degrees, clockwise
    std::optional<float> opacity;                           // 0..255
    std::optional<bool> visible;
};

struct TimelineTrack {
    std::string widget;
    std::vector<TimelineKey> keys;  // ordered by t
};

struct Timeline {
    float duration = 0;  // seconds
    std::vector<TimelineTrack> tracks;
};

// Puts the target in the track's state at the time; relative positions resolve against the
// reference size (the target's layout frame).
void applyTrack(const TimelineTrack& track, float time, Node& target, Size reference);

} // namespace engine
