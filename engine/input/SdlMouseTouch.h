#pragma once
// SdlMouseTouch: the left mouse button as the one finger of a window loop, in canvas points,
// dispatched to the running scene. SDL reports a finger on a touch screen as the mouse too, so
// the desktop window and the browser page share it. Owned by the loop it serves.
#include "engine/core/Types.h"
#include "engine/input/Touch.h"

#include <functional>

union SDL_Event;

namespace engine {

class Director;
class TouchDispatcher;
class Window;

class SdlMouseTouch {
public:
    // Every dispatch into the game goes through call (the loop's error guard).
    using Call = std::function<void(const std::function<void()>&)>;
    SdlMouseTouch(Window& window, Director& director, TouchDispatcher& touches, Call call);

    // Takes a mouse button or motion event; false for any other event.
    bool handle(const SDL_Event& e);
    // Ends the touch in progress as cancelled (the window lost the mouse or was hidden).
    void cancel();

private:
    void dispatch(TouchEvent::Phase phase);

    Window& window_;
    Director& director_;
    TouchDispatcher& touches_;
    Call call_;
    bool held_ = false;  // the left button is down: a touch is in progress
    Vec2 lastPoint_;     // where the touch in progress is
};

} // namespace engine
