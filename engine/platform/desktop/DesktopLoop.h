#pragma once
// DesktopLoop: runs the game in a window until the window closes or the quit predicate holds.
//
// Each frame it handles the pending events (the left mouse button is the finger, touch id 0;
// key presses and game controller buttons go to the key sink; the window's events are pumped
// by the wait that ends each frame, the game controllers read once a frame, and a frame
// apart while the screen is still),
// feeds the real elapsed time to the Director in bounded steps, calls the frame hook (the game
// polls HTTP there), redraws only when the running scene changed, and then waits for events
// until the frame's time is up (two frames' time after a frame in which nothing moved
// fast, see FramePacing). When nothing animates (no action runs, no timer is due within
// two frames, or the engine is paused) and nothing waits to be drawn, it sleeps until an
// event or a frame before the next timer, so a still screen costs no frames. While the
// window is minimised the application is in the background: game time stands still and the
// loop blocks on events. It observes everything it is given; all of it must outlive run().
// The only clock reads of the program are here.
#include "engine/core/Types.h"
#include "engine/input/Key.h"
#include "engine/input/SdlMouseTouch.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

union SDL_Event;

namespace engine {

class AppServices;
class Director;
class Node;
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
    // The fixed-step mode: the elapsed time (bounded as above) is added to `carried`, and as
    // many whole steps of `step` seconds as it holds are taken, at most kMaxSteps; what is
    // left stays in `carried` for the next frame.
    static FrameSteps fixed(double elapsedSeconds, double step, double& carried);
};

class DesktopLoop {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;
    // Nothing due for this long: the loop sleeps (until a frame before it is due).
    static constexpr double kStillSeconds = 2 * kFrameSeconds;

    DesktopLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app);
    // Runs once a frame, after the game time has advanced.
    void setFrameHook(std::function<void()> fn) { frameHook_ = std::move(fn); }
    // While this holds, the loop runs frame by frame even when nothing animates (the game
    // has work that its frame hook drives, such as a request in flight).
    void setBusyWhile(std::function<bool()> fn) { busyWhile_ = std::move(fn); }
    // Checked once a frame, after the hook; true ends the loop.
    void setQuitWhen(std::function<bool()> fn) { quitWhen_ = std::move(fn); }
    void setClearColor(Color4 c) { clear_ = c; }
    // A launch screen (as a phone shows one while an app starts): drawn over `background` under
    // the scene's frames until a frame of the scene covers the whole frame, then let go.
    void setLaunchScreen(std::unique_ptr<Node> screen, Color4 background);
    // Wraps every call into the game (steps, touches, the frame hook), so the game can report
    // what escapes them and play on.
    using Guard = std::function<void(const std::function<void()>&)>;
    void setGuard(Guard g) { guard_ = std::move(g); }
    // Key presses of the keyboard and of game controllers (hot-plugged), called through the
    // guard. F11 also toggles full screen in the loop itself (and is delivered as well).
    void setKeySink(std::function<void(const KeyEvent&)> fn) { keySink_ = std::move(fn); }
    // The window moved or was resized (not while full screen): its position and size in points.
    void setWindowChangedSink(std::function<void(int x, int y, int w, int h)> fn) { windowChanged_ = std::move(fn); }
    // Steps the Director in exact steps of this length (see FrameSteps::fixed), so a session
    // can be replayed step for step; 0, the default, steps by the real frame time.
    void setFixedStep(double seconds) { fixedStep_ = seconds > 0 ? seconds : 0; carried_ = 0; }
    ~DesktopLoop();

    // Runs until SDL_QUIT or the quit predicate.
    void run();

private:
    void frame(std::uint64_t frameStart);
    void takeEvents();
    void readControllers();
    void advance(double seconds);
    bool redrawIfDirty();
    void pace(std::uint64_t shownAt);
    void waitUntil(std::uint64_t deadline);
    void pumpEvents();
    void waitWhileStill();
    void giveStillTime(double due);
    double secondsUntilDue() const;
    std::uint64_t ticks(double seconds) const;
    void waitWhileMinimised();
    void handle(const SDL_Event& e);
    void handleWindowEvent(const SDL_Event& e);
    void handleKey(const SDL_Event& e);
    void handleController(const SDL_Event& e);
    void deliverKey(Key k, bool repeat);
    void notifyWindowChanged();
    void redrawWhole();
    double seconds(std::uint64_t ticks) const;
    void call(const std::function<void()>& fn) { guard_ ? guard_(fn) : fn(); }

    Window& window_;
    Director& director_;
    AppServices& app_;
    std::function<void()> frameHook_;
    std::function<bool()> quitWhen_;
    std::function<bool()> busyWhile_;
    Guard guard_;
    std::function<void(const KeyEvent&)> keySink_;
    std::function<void(int, int, int, int)> windowChanged_;
    double fixedStep_ = 0;
    double carried_ = 0;            // fixed-step time not yet stepped
    std::vector<int> controllers_;  // instance ids of the open game controllers
    static constexpr int kHotPlugFrames = 30;  // a controller plugged in shows within half a second
    int framesSinceHotPlugLook_ = kHotPlugFrames;
    static constexpr int kPumpFrames = 15;  // SDL's own pump: a signal is delivered within a quarter second
    int framesSincePump_ = 0;
    Color4 clear_{0, 0, 0, 255};
    std::unique_ptr<Node> launch_;
    Color4 launchBackground_;
    std::uint64_t lastTick_ = 0;
    std::uint64_t lastShown_ = 0;  // when the last frame was shown
    int framesPerShown_ = 1;       // frame times from one shown frame to the next (FramePacing)
    bool running_ = false;
    bool minimised_ = false;
    SdlMouseTouch mouse_;  // last: it calls back into this loop
};

} // namespace engine
