#pragma once
// How a box under a transform lands on pixels: the tests and rounding the SDL renderer uses,
// shared with the benchmarks' plain-SDL floor so that both draw the same pixels.
#include "engine/core/Types.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

} // namespace engine::pixels
