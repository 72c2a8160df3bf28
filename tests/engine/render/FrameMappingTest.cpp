// Canvas to pixel mapping: fixed-height canvas sizes and letterboxing into an output.
#include "engine/render/FrameMapping.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RenderFrameMapping, CanvasIsFixedHeightWithTheFrameAspect) {
    const struct { int w, h; Size canvas; } cases[] = {
        {640, 1136, {640, 1136}},
        {1536, 2048, {852, 1136}},
        {768, 1024, {852, 1136}},
        {1080, 1920, {639, 1136}},
    };
    for (const auto& c : cases) {
        const Size s = canvasSizeFor(c.w, c.h);
        EXPECT_NEAR(s.width, c.canvas.width, 0.01f) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, 1136);
    }
}

TEST(RenderFrameMapping, LetterboxCentresTheFrameAndInvertsExactly) {
    const struct {
        int frameW, frameH, outW, outH;
        int x, y, w, h;
    } cases[] = {
        {640, 1136, 640, 1136, 0, 0, 640, 1136},     // exact fit
        {640, 1136, 1280, 2272, 0, 0, 1280, 2272},   // high-DPI double size
        {640, 1136, 1000, 1136, 180, 0, 640, 1136},  // wider output: bars left and right
        {640, 1136, 640, 1500, 0, 182, 640, 1136},   // taller output: bars above and below
        {1536, 2048, 768, 768, 96, 0, 576, 768},    // smaller output
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameW << "x" << c.frameH << " in " << c.outW << "x" << c.outH);
        const FrameMapping m = FrameMapping::letterboxed(c.frameW, c.frameH, c.outW, c.outH);
        EXPECT_EQ(m.x(), c.x);
        EXPECT_EQ(m.y(), c.y);
        EXPECT_EQ(m.width(), c.w);
        EXPECT_EQ(m.height(), c.h);
        const Size canvas = m.canvas();
        // Canvas corners land on the area's corners, y up.
        const Vec2 bottomLeft = m.toPixels().apply({0, 0});
        const Vec2 topRight = m.toPixels().apply({canvas.width, canvas.height});
        EXPECT_FLOAT_EQ(bottomLeft.x, float(c.x));
        EXPECT_FLOAT_EQ(bottomLeft.y, float(c.y + c.h));
        EXPECT_NEAR(topRight.x, float(c.x + c.w), 1e-3);
        EXPECT_NEAR(topRight.y, float(c.y), 1e-3);
        const Vec2 p{123.5f, 987.25f};
        const Vec2 back = m.toCanvas(m.toPixels().apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

} // namespace
