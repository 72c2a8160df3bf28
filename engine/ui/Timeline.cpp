/*
 * Computes a node's state at a given time from a track's key frames and writes it through the
 * node's setters. applyTrack searches the keys afresh for each property, since a key may set only
 * some of them; locate yields the surrounding pair and an eased progress, and mix blends the two
 * values. A property that no key holds is left untouched. No state is kept between calls, so times
 * may be applied in any order. The keys must be sorted by t, because the searches stop at the
 * first later key.
 */
#include "engine/ui/Timeline.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float applyEase(Ease e, float p) {
    constexpr float halfPi = std::numbers::pi_v<float> / 2;
    switch (e) {
    case Ease::Linear: return p;
    case Ease::SineIn: return 1 - std::cos(p * halfPi);
    case Ease::SineOut: return std::sin(p * halfPi);
    case Ease::SineInOut: return 0.5f * (1 - std::cos(p * std::numbers::pi_v<float>));
    // Overshoots before settling: p = 0.5 gives q = -0.5 and 1 - 0.338 + 0.425, about 1.088, so
    // blended values can pass the target key.
    case Ease::BackOut: {
        constexpr float s = 1.70158f;
        const float q = p - 1;
        return 1 + (s + 1) * q * q * q + s * q * q;
    }
    }
    return p;
}

namespace {

// Where a property stands at a time: the keys around it and the eased progress between.
struct Segment {
    const TimelineKey* from = nullptr;
    const TimelineKey* to = nullptr;  // null: hold `from`
    float progress = 0;
};

template <class Has>
Segment locate(const std::vector<TimelineKey>& keys, float time, Has has) {
    Segment s;
    const TimelineKey* prev = nullptr;
    for (const TimelineKey& k : keys) {
        if (!has(k)) continue;
        // Equality counts as reached, so of several keys with the same t the last one wins once
        // that time comes.
        if (k.t <= time) {
            prev = &k;
            continue;
        }
        if (!prev) {  // before the first key: hold it
            s.from = &k;
            return s;
        }
        s.from = prev;
        s.to = &k;
        const float span = k.t - prev->t;
        const float lin = span > 0 ? std::clamp((time - prev->t) / span, 0.0f, 1.0f) : 1.0f;
        s.progress = applyEase(prev->ease, lin);
        return s;
    }
    s.from = prev;  // after the last key (or no key at all)
    return s;
}

float mix(float a, float b, float p) { return a + (b - a) * p; }

} // namespace

void applyTrack(const TimelineTrack& track, float time, Node& target, Size ref) {
    const auto& keys = track.keys;
    if (auto s = locate(keys, time, [](const TimelineKey& k) { return k.position.has_value(); }); s.from) {
        auto at = [&](const TimelineKey& k) {
            return Vec2{(*k.position)[0].resolve(ref.width), (*k.position)[1].resolve(ref.height)};
        };
        const Vec2 a = at(*s.from);
        const Vec2 b = s.to ? at(*s.to) : a;
        target.setPosition(mix(a.x, b.x, s.progress), mix(a.y, b.y, s.progress));
    }
    if (auto s = locate(keys, time, [](const TimelineKey& k) { return k.scale.has_value(); }); s.from) {
        const Vec2 a = *s.from->scale;
        const Vec2 b = s.to ? *s.to->scale : a;
        target.setScale(mix(a.x, b.x, s.progress), mix(a.y, b.y, s.progress));
    }
    if (auto s = locate(keys, time, [](const TimelineKey& k) { return k.rotation.has_value(); }); s.from) {
        const float a = *s.from->rotation;
        target.setRotation(mix(a, s.to ? *s.to->rotation : a, s.progress));
    }
    if (auto s = locate(keys, time, [](const TimelineKey& k) { return k.opacity.has_value(); }); s.from) {
        const float a = *s.from->opacity;
        const float v = mix(a, s.to ? *s.to->opacity : a, s.progress);
        // An overshooting ease can leave the byte's range: 0 to 255 with BackOut at p = 0.5 gives
        // about 277, hence the clamp before the cast.
        target.setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
    }
    // Visibility steps: the latest key at or before the time, else the first.
    const TimelineKey* vis = nullptr;
    for (const TimelineKey& k : keys) {
        if (!k.visible) continue;
        // The first key is taken even when it lies ahead: with false at 1 and true at 2, time 0.5
        // gives false and time 2 gives true.
        if (!vis || k.t <= time) vis = &k;
        if (k.t > time) break;
    }
    if (vis) target.setVisible(*vis->visible);
}

} // namespace engine
