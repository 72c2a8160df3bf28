#pragma once
// FrameMapping: where the canvas lands in a target's pixels.
//
// The canvas is in points, y up, kCanvasHeight points high; its width follows the frame's
// aspect ratio (fixed-height scaling). A mapping places the whole canvas on a rectangle of
// whole pixels of the target (y down): the full target off-screen, a letterboxed area in a
// window. Canvas (0, 0) is the rectangle's bottom-left corner, (width, height) its top-right.
#include "engine/core/Types.h"

namespace engine {

inline constexpr float kCanvasHeight = 1136;

// The canvas of a frame of frameW x frameH pixels: 1136 points high, frameW * 1136 / frameH wide.
Size canvasSizeFor(int frameW, int frameH);

class FrameMapping {
public:
    FrameMapping() = default;
    // The canvas drawn onto the pixel rectangle (x, y, w, h) of the target.
    FrameMapping(Size canvas, int x, int y, int w, int h);
    // A frame of frameW x frameH pixels filling a target of exactly that size.
    static FrameMapping direct(int frameW, int frameH);
    // A frame of frameW x frameH pixels scaled to fit an output of outW x outH pixels, centred,
    // aspect kept (bars on two sides).
    static FrameMapping letterboxed(int frameW, int frameH, int outW, int outH);

    Size canvas() const { return canvas_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Canvas points to target pixels.
    const Affine& toPixels() const { return toPixels_; }
    // Target pixels to canvas points (the inverse of toPixels).
    Vec2 toCanvas(Vec2 px) const;

private:
    Size canvas_{640, kCanvasHeight};
    int x_ = 0, y_ = 0, w_ = 640, h_ = 1136;
    Affine toPixels_{1, 0, 0, -1, 0, 1136};
};

} // namespace engine
