#pragma once
// SurfacePresenter: shows rectangles of a window's software surface where the platform can do it
// more cheaply than SDL's update. On X11, SDL's update ends every frame with a round trip to
// the display server (XSync), which wakes the server and then the game once more each frame.
// The window owns its presenter; make() gives none where the platform has no cheaper way.
#include <SDL.h>

#include <memory>
#include <vector>

namespace engine {

class SurfacePresenter {
public:
    virtual ~SurfacePresenter() = default;
    // Shows the rectangles (in surface pixels) of the window's surface; false when this path
    // cannot take them (SDL's update must show them then).
    virtual bool show(const std::vector<SDL_Rect>& rects) = 0;
    // Called before a frame is drawn into the surface: the display may still be reading it.
    virtual void beforeDrawing() {}
    // Whether the window system may have events for SDL's pump (which reads its connection two
    // or three times even when it has none); the presenter's own notes of puts done do not count.
    virtual bool eventsWaiting() { return true; }

    static std::unique_ptr<SurfacePresenter> make(SDL_Window* window);
};

} // namespace engine
