/*
 * Turns JSON into a Timeline, checking shape, ranges and sizes as it goes. parseTimeline reads the
 * duration first, because it bounds the t of the keys that parseKey reads. The first fault is
 * recorded in the shared JsonFields with a path ending such as .tracks[0].keys[2], and parsing
 * stops there with no partial result. Each track's keys are sorted before it is stored, which is
 * the order applyTrack relies on.
 */
#include "engine/ui/TimelineParser.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
constexpr float kMaxDuration = 3600.0f;
constexpr std::size_t kMaxTracks = 1000;
constexpr std::size_t kMaxKeys = 10000;
constexpr std::size_t kMaxName = 256;

constexpr std::pair<const char*, Ease> kEases[] = {
    {"linear", Ease::Linear}, {"sineIn", Ease::SineIn},     {"sineOut", Ease::SineOut},
    {"sineInOut", Ease::SineInOut}, {"backOut", Ease::BackOut},
};

// Fills k field by field; on false, k may be partly filled and the caller drops it. Absent
// properties leave their optional empty, so playback passes over this key when it interpolates
// them.
bool parseKey(const JsonFields::Json& v, const std::string& path, float duration, JsonFields& f, TimelineKey& k) {
    if (!v.is_object()) return f.fail(path, "a key frame must be an object");
    if (!JsonFields::find(v, "t")) return f.fail(path, "missing \"t\"");
    // The upper bound is the animation's duration: with a duration of 2, a key at 2 passes and one
    // at 2.5 is refused.
    if (!f.number(v, "t", path, 0, duration, k.t)) return false;

    bool present = false;
    std::array<RelativeValue, 2> pos;
    if (!f.relativePair(v, "position", path, RelativeKind::Coordinate, pos, present)) return false;
    if (present) k.position = pos;
    Vec2 sc;
    if (!f.scale(v, "scale", path, sc, present)) return false;
    if (present) k.scale = sc;
    float x = 0;
    if (JsonFields::find(v, "rotation")) {
        if (!f.number(v, "rotation", path, -kMaxLayoutPoints, kMaxLayoutPoints, x)) return false;
        k.rotation = x;
    }
    if (JsonFields::find(v, "opacity")) {
        if (!f.number(v, "opacity", path, 0, 255, x)) return false;
        k.opacity = x;
    }
    if (JsonFields::find(v, "visible")) {
        bool b = true;
        if (!f.boolean(v, "visible", path, b)) return false;
        k.visible = b;
    }
    std::string ease;
    if (!f.text(v, "ease", path, 32, ease)) return false;
    // Without an ease field k keeps its default, Linear; names must match exactly, case included.
    if (JsonFields::find(v, "ease")) {
        const auto* e = std::find_if(std::begin(kEases), std::end(kEases),
                                     [&](const auto& p) { return ease == p.first; });
        if (e == std::end(kEases)) return f.fail(path + ".ease", "unknown ease " + JsonFields::quote(ease));
        k.ease = e->second;
    }
    return true;
}

} // namespace

std::optional<Timeline> parseTimeline(const JsonFields::Json& v, const std::string& path, JsonFields& f) {
    // Records the fault and yields nullopt in one step; where a JsonFields reader or parseKey has
    // already failed, the code returns nullopt directly.
    auto bad = [&f](const std::string& where, const std::string& what) {
        f.fail(where, what);
        return std::nullopt;
    };
    if (!v.is_object()) return bad(path, "an animation must be an object");
    Timeline tl;
    if (!JsonFields::find(v, "duration")) return bad(path, "missing \"duration\"");
    if (!f.number(v, "duration", path, 0, kMaxDuration, tl.duration)) return std::nullopt;
    const JsonFields::Json* tracks = JsonFields::find(v, "tracks");
    // Tracks are optional: the result then only lasts for its duration and moves nothing.
    if (!tracks) return tl;
    if (!tracks->is_array()) return bad(path + ".tracks", "expected an array");
    if (tracks->size() > kMaxTracks)
        return bad(path + ".tracks", "more than " + std::to_string(kMaxTracks) + " tracks");
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const auto& tv = (*tracks)[i];
        const std::string tp = path + ".tracks[" + std::to_string(i) + "]";
        if (!tv.is_object()) return bad(tp, "a track must be an object");
        TimelineTrack track;
        if (!JsonFields::find(tv, "widget")) return bad(tp, "missing \"widget\"");
        if (!f.text(tv, "widget", tp, kMaxName, track.widget)) return std::nullopt;
        const JsonFields::Json* keys = JsonFields::find(tv, "keys");
        if (keys && !keys->is_array()) return bad(tp + ".keys", "expected an array");
        if (keys && keys->size() > kMaxKeys)
            return bad(tp + ".keys", "more than " + std::to_string(kMaxKeys) + " keys");
        // A track without keys is kept empty, and applyTrack then changes nothing on its widget.
        for (std::size_t j = 0; keys && j < keys->size(); ++j) {
            TimelineKey k;
            if (!parseKey((*keys)[j], tp + ".keys[" + std::to_string(j) + "]", tl.duration, f, k)) return std::nullopt;
            track.keys.push_back(std::move(k));
        }
        // Stable, so keys with equal t keep their file order: of two at t = 1 holding the same
        // property, the later in the file wins once that time is reached.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const TimelineKey& a, const TimelineKey& b) { return a.t < b.t; });
        tl.tracks.push_back(std::move(track));
    }
    return tl;
}

} // namespace engine
