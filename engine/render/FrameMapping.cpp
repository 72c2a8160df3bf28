/*
 * Derives the canvas size from a frame's aspect ratio and builds the affine that scales canvas
 * points onto a pixel rectangle and flips y. The factories differ only in the rectangle they
 * choose, and toCanvas() inverts the affine on each call.
 */
#include "engine/render/FrameMapping.h"

#include <algorithm>
#include <cmath>

namespace engine {

Size canvasSizeFor(int frameW, int frameH) {
    // An empty frame gets width 0, for which the constructor sets a zero scale instead of
    // dividing.
    if (frameW <= 0 || frameH <= 0) return {0, kCanvasHeight};
    return {static_cast<float>(frameW) * kCanvasHeight / static_cast<float>(frameH), kCanvasHeight};
}

FrameMapping::FrameMapping(Size canvas, int x, int y, int w, int h)
    : canvas_(canvas), x_(x), y_(y), w_(w), h_(h) {
    const float kx = canvas.width > 0 ? static_cast<float>(w) / canvas.width : 0;
    const float ky = canvas.height > 0 ? static_cast<float>(h) / canvas.height : 0;
    // x_px = x0 + x * kx, y_px = y0 + h - y * ky
    toPixels_ = {kx, 0, 0, -ky, static_cast<float>(x), static_cast<float>(y + h)};
}

FrameMapping FrameMapping::direct(int frameW, int frameH) {
    return FrameMapping(canvasSizeFor(frameW, frameH), 0, 0, frameW, frameH);
}

FrameMapping FrameMapping::letterboxed(int frameW, int frameH, int outW, int outH) {
    if (frameW <= 0 || frameH <= 0 || outW <= 0 || outH <= 0) return direct(frameW, frameH);
    const double s = std::min(static_cast<double>(outW) / frameW, static_cast<double>(outH) / frameH);
    // A 640x1136 frame in a 1000x1000 output has s = 0.880, so w = 563, h = 1000 and the left edge
    // is at 218. The clamp keeps a very thin frame at least one pixel wide.
    const int w = std::clamp(static_cast<int>(std::lround(frameW * s)), 1, outW);
    const int h = std::clamp(static_cast<int>(std::lround(frameH * s)), 1, outH);
    return FrameMapping(canvasSizeFor(frameW, frameH), (outW - w) / 2, (outH - h) / 2, w, h);
}

Vec2 FrameMapping::toCanvas(Vec2 px) const { return toPixels_.inverse().apply(px); }

} // namespace engine
