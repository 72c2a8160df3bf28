#pragma once
// WebLoop: runs the game on the browser's animation frames (emscripten's main loop at the
// display's rate; nothing blocks, the browser calls each frame).
//
// Each frame handles SDL's events (the left mouse button is the finger; SDL turns touches
// into those mouse events too; keys go to the key sink), feeds the real elapsed time to the
// Director in the bounded steps of the desktop loop (FrameSteps), calls the frame hook and
// redraws when the scene changed. The page's visibility is the background: a hidden page
// ends the touch in progress and notifies the background, and game time stands still until
// the page shows again. Observes everything it is given; all of it must outlive the loop.
#include "engine/core/Types.h"
#include "engine/input/Key.h"
#include "engine/input/SdlMouseTouch.h"
#include "engine/input/Touch.h"

#include <functional>

union SDL_Event;

namespace engine {

class AppServices;
class Director;
class TouchDispatcher;
class Window;

class WebLoop {
public:
    WebLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app);
    void setFrameHook(std::function<void()> fn) { frameHook_ = std::move(fn); }
    using Guard = std::function<void(const std::function<void()>&)>;
    void setGuard(Guard g) { guard_ = std::move(g); }
    void setKeySink(std::function<void(const KeyEvent&)> fn) { keySink_ = std::move(fn); }
    void setClearColor(Color4 c) { clear_ = c; }

    // Hands the loop to the browser; returns at once.
    void start();
    // One animation frame (the browser calls it through start()).
    void frame();
    // The page was hidden (true) or shown again.
    void setHidden(bool hidden);

private:
    void handle(const SDL_Event& e);
    void key(const SDL_Event& e);
    void markSceneDirty();
    void call(const std::function<void()>& fn) { guard_ ? guard_(fn) : fn(); }

    Window& window_;
    Director& director_;
    AppServices& app_;
    std::function<void()> frameHook_;
    Guard guard_;
    std::function<void(const KeyEvent&)> keySink_;
    Color4 clear_{0, 0, 0, 255};
    double lastMs_ = 0;
    bool hidden_ = false;
    SdlMouseTouch mouse_;  // last: it calls back into this loop
};

} // namespace engine
