#pragma once
// Helpers of the render tests: a temporary directory, pixel reads in canvas points, colour
// comparison with a tolerance.
#include "engine/core/Types.h"
#include "engine/render/Image.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
inline void PrintTo(Color4 c, std::ostream* os) {
    *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace engine

namespace rendertest {

using testutil::TempDir;

inline engine::Color4 pixel(const engine::Image& img, int x, int y) {
    const std::uint32_t v = img.pixelRGBA(x, y);
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// The pixel under a canvas point of a frame with one pixel per point (y up).
inline engine::Color4 atCanvas(const engine::Image& img, float x, float y) {
    return pixel(img, static_cast<int>(x), static_cast<int>(static_cast<float>(img.height()) - y));
}

inline ::testing::AssertionResult near(engine::Color4 got, engine::Color4 want, int tol = 2) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(got) << ", want "
                                         << ::testing::PrintToString(want);
}

} // namespace rendertest
