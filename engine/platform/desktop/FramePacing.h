#pragma once
// FramePacing: how many frame times the desktop loop lets pass after a shown frame.
//
// A shown frame costs the game and the display server about the same however little changed
// (they wake each other, the changed pixels are put), so a stretch where nothing moves fast,
// such as a block falling at its own pace, is shown at half the rate: under
// kSlowPixelsPerSecond an edge of a drawing moves at most 7 pixels from one shown frame to the
// next. A change of look (a picture, colour, opacity or text) or a drawing added or gone shows
// at its own frame whatever the rate, so only motion counts (growing and shrinking too: their
// edges move). Faster motion, and a frame drawn whole (which has no measure), are shown at the
// full rate.
#include <optional>

namespace engine {

struct FramePacing {
    static constexpr double kSlowPixelsPerSecond = 200;
    static constexpr int kSlowFrames = 2;

    // `movedPixels`: how far the shown frame's drawings moved since the frame shown before it
    // (Window::lastFrameMovedPixels), `seconds` after it.
    static int framesUntilNext(std::optional<int> movedPixels, double seconds) {
        if (!movedPixels || !(seconds > 0)) return 1;
        return *movedPixels <= kSlowPixelsPerSecond * seconds ? kSlowFrames : 1;
    }
};

} // namespace engine
