#pragma once
// How a box under a transform lands on pixels: the tests and rounding the SDL renderer uses,
// shared with the benchmarks' plain-SDL floor so that both draw the same pixels.
#include "engine/core/Types.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::pixels {

// Whether the transform only scales and translates (up to float noise, so 180° stays exact).
inline bool axisAligned(const Affine& m) {
    const float eps = 1e-5f * (std::abs(m.a) + std::abs(m.d));
    return std::abs(m.b) <= eps && std::abs(m.c) <= eps;
}

// Whether the transform turns by a quarter (up to float noise): x goes to y and y to x.
inline bool quarterTurn(const Affine& m) {
    const float eps = 1e-5f * (std::abs(m.b) + std::abs(m.c));
    return std::abs(m.a) <= eps && std::abs(m.d) <= eps;
}

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

inline int roundPx(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The pixel rectangle covered by a w x h box under an axis-aligned or quarter-turn transform,
// edges rounded separately so that neighbouring boxes neither overlap nor leave gaps; false
// when it covers no pixel.
inline bool pixelRect(const Affine& m, Size s, SDL_Rect& out) {
    const Vec2 p = m.apply({0, 0}), q = m.apply({s.width, s.height});
    const int x0 = roundPx(p.x), x1 = roundPx(q.x), y0 = roundPx(p.y), y1 = roundPx(q.y);
    out = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    return out.w > 0 && out.h > 0;
}

// A w x h box under a general transform as two triangles (kQuadIndices); texture row 0 is the
// box's top.
inline void quad(const Affine& m, Size s, Color4 c, SDL_Vertex (&v)[4]) {
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = SDL_Vertex{{p.x, p.y}, {c.r, c.g, c.b, c.a}, uv[i]};
    }
}

inline constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Whether the transform keeps right angles (turns, flips and scales along its own axes, no skew).
inline bool upright(const Affine& m) {
    const float eps = 1e-5f * (m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    return std::abs(m.a * m.c + m.b * m.d) <= eps;
}

// The pixels around a quad's corners, `margin` pixels wider on every side.
inline SDL_Rect outerBox(const SDL_Vertex (&v)[4], int margin) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    const int left = static_cast<int>(std::floor(x0)) - margin, top = static_cast<int>(std::floor(y0)) - margin;
    return {left, top, static_cast<int>(std::ceil(x1)) + margin - left, static_cast<int>(std::ceil(y1)) + margin - top};
}

// A picture as SDL's turned copy takes it: the unturned rectangle about the same centre, its
// flip, then the clockwise turn.
struct TurnedCopy {
    SDL_FRect rect{};
    double angle = 0;
    int flip = SDL_FLIP_NONE;  // an SDL_RendererFlip
};

// A quarter turn covering the pixel rectangle `r`: the image's columns run along pixel y (down
// when m.b > 0) and its rows downward along pixel x (leftward when m.c > 0).
inline TurnedCopy quarterTurned(const Affine& m, const SDL_Rect& r) {
    const float w = static_cast<float>(r.h), h = static_cast<float>(r.w);
    const bool down = m.b > 0, left = m.c > 0;
    return {{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h},
            (down == left && !down) ? 270.0 : 90.0,
            down == left ? SDL_FLIP_NONE : (down ? SDL_FLIP_VERTICAL : SDL_FLIP_HORIZONTAL)};
}

// Any turn without skew (upright): a rectangle of the picture's drawn size about the centre of
// the box, turned by the angle of the picture's columns, and flipped first when its rows run
// against the turn (they run along -(m.c, m.d); a copy turned clockwise has them along
// (-sin, cos)).
inline TurnedCopy turned(const Affine& m, Size s) {
    const float w = s.width * std::hypot(m.a, m.b), h = s.height * std::hypot(m.c, m.d);
    const Vec2 centre = m.apply({s.width / 2, s.height / 2});
    const double angle = std::atan2(m.b, m.a);
    return {{centre.x - w / 2, centre.y - h / 2, w, h},
            angle * 180 / std::numbers::pi,
            m.c * std::sin(angle) - m.d * std::cos(angle) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE};
}

// Whether a turned copy is sampled nearest, as textured triangles are: turned by other than a
// quarter (SDL's filtered turn costs four times as much).
inline bool sampledNearest(const TurnedCopy& t) { return std::fmod(t.angle, 90.0) != 0; }

// Whether two quads have the same corners, to a thousandth of a pixel.
inline bool sameCorners(const SDL_Vertex (&a)[4], const SDL_Vertex (&b)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i].position.x - b[i].position.x) > 1e-3f || std::abs(a[i].position.y - b[i].position.y) > 1e-3f)
            return false;
    return true;
}

} // namespace engine::pixels
