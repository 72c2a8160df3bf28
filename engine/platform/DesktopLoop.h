#pragma once
// DesktopLoop: runs the game in a window until the window closes or the quit predicate holds.
//
// Each frame it handles the pending events (the left mouse button is the finger, touch id 0),
// feeds the real elapsed time to the Director in bounded steps, calls the frame hook (the game
// polls HTTP there), redraws only when the running scene changed, and then waits for events
// until the frame's time is up. While the window is minimised the application is in the
// background: game time stands still and the loop blocks on events. It observes everything
// it is given; all of it must outlive run(). The only clock reads of the program are here.
#include "engine/core/Types.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <functional>

union SDL_Event;

namespace engine {

class AppServices;
class Director;
class TouchDispatcher;
class Window;

// The steps one frame feeds to the Director for the real time elapsed since the last one:
// at most kMaxFrameSeconds in all, each step at most kMaxStepSeconds, all of equal length.
struct FrameSteps {
    static constexpr double kMaxStepSeconds = 1.0 / 30;
    static constexpr double kMaxFrameSeconds = 0.25;
    static constexpr int kMaxSteps = 8;
    int count = 0;
    float dt[kMaxSteps] = {};
    static FrameSteps split(double elapsedSeconds);
};

class DesktopLoop {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    DesktopLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app);
    // Runs once a frame, after the game time has advanced.
    void setFrameHook(std::function<void()> fn) { frameHook_ = std::move(fn); }
    // Checked once a frame, after the hook; true ends the loop.
    void setQuitWhen(std::function<bool()> fn) { quitWhen_ = std::move(fn); }
    void setClearColor(Color4 c) { clear_ = c; }
    // Wraps every call into the game (steps, touches, the frame hook), so the game can report
    // what escapes them and play on.
    using Guard = std::function<void(const std::function<void()>&)>;
    void setGuard(Guard g) { guard_ = std::move(g); }

    // Runs until SDL_QUIT or the quit predicate.
    void run();

private:
    void frame(std::uint64_t frameStart);
    void advance(double seconds);
    void redrawIfDirty();
    void waitUntil(std::uint64_t deadline);
    void waitWhileMinimised();
    void handle(const SDL_Event& e);
    void handleWindowEvent(const SDL_Event& e);
    void touch(TouchEvent::Phase phase, int x, int y);
    void cancelTouch();
    void markSceneDirty();
    double seconds(std::uint64_t ticks) const;
    void call(const std::function<void()>& fn) { guard_ ? guard_(fn) : fn(); }

    Window& window_;
    Director& director_;
    TouchDispatcher& touches_;
    AppServices& app_;
    std::function<void()> frameHook_;
    std::function<bool()> quitWhen_;
    Guard guard_;
    Color4 clear_{0, 0, 0, 255};
    std::uint64_t lastTick_ = 0;
    bool running_ = false;
    bool minimised_ = false;
    bool held_ = false;    // the left button is down: a touch is in progress
    Vec2 lastPoint_;       // where the touch in progress is, in canvas points
};

} // namespace engine
