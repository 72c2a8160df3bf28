// The desktop loop on SDL's dummy video driver, driven by real SDL events.
#include "engine/platform/desktop/DesktopLoop.h"
#include "engine/platform/desktop/FramePacing.h"

#include "engine/core/Actions.h"
#include "engine/core/ColorRect.h"
#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Log.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <cmath>
#include <thread>
#include <utility>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

// Long frames are cut into several steps: 0.05 s needs two, and 0.25 s needs eight, which is
// 0.03125 s each if they are even. Ten seconds give the same eight steps and the same 0.25 s
// total, so a stall moves the game no further than that. Zero or negative time gives no step at
// all.
TEST(RenderDesktopLoop, FrameStepsAreBoundedAndDropLongStalls) {
    const struct {
        double elapsed;
        int count;
        double total;
    } cases[] = {
        {0.0, 0, 0.0},
        {-0.5, 0, 0.0},
        {1.0 / 60, 1, 1.0 / 60},
        {1.0 / 30, 1, 1.0 / 30},
        {0.05, 2, 0.05},
        {0.25, 8, 0.25},
        {10.0, 8, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        const FrameSteps s = FrameSteps::split(c.elapsed);
        // An ASSERT, because the loop below uses the count to index dt.
        ASSERT_EQ(s.count, c.count);
        double sum = 0;
        for (int i = 0; i < s.count; ++i) {
            EXPECT_LE(s.dt[i], FrameSteps::kMaxStepSeconds + 1e-6);
            sum += s.dt[i];
        }
        EXPECT_NEAR(sum, c.total, 1e-6);
    }
}

// Slow motion (at most 200 pixels a second) is shown at half the rate; anything else, or a
// frame without a measure of its motion, at the full rate.
TEST(RenderDesktopLoop, OnlySlowMotionIsShownAtHalfTheRate) {
    // Speed is pixels moved over seconds. In 1/60 s, 3 pixels are 180 a second and wait two
    // frames, while 4 are 240 and wait one. In 1/30 s the same limit falls between 6 (180) and 7
    // (210). The last row has no time to divide by, so it counts as unmeasured even though nothing
    // moved.
    const struct {
        std::optional<int> moved;
        double seconds;
        int frames;
    } cases[] = {
        {0, 1.0 / 60, 2},  {3, 1.0 / 60, 2},  {4, 1.0 / 60, 1}, {6, 1.0 / 30, 2},
        {7, 1.0 / 30, 1},  {std::nullopt, 1.0 / 60, 1},      {0, 0.0, 1},
    };
    for (const auto& c : cases) {
        // In the trace, -1 stands for a row without a measure.
        SCOPED_TRACE(c.moved.value_or(-1));
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FramePacing::framesUntilNext(c.moved, c.seconds), c.frames);
    }
}

// Answers with constants, so the loop tests do not depend on the machine's clock or language, and
// records addresses where a real service would open them. The background and foreground callbacks
// come from the base class.
class CountingServices : public AppServices {
public:
    Platform platform() const override { return Platform::Linux; }
    Language language() const override { return Language::Other; }
    DateTime now() const override { return {}; }
    long long epochSeconds() const override { return 0; }
    void openUrl(const std::string& url) override { opened_.push_back(url); }
};

// SDL copies the event into its queue and returns 1, or 0 if a filter dropped it. A failed ASSERT
// leaves this function alone: the calling test is marked as failed but carries on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Queues a left-button event at a position in window points, with y down, as SDL reports it. Any
// type other than motion fills the button fields, so callers pass button down or button up.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        // Set on every motion, even one sent after the release. A motion that must give no touch
        // is therefore told apart by the button-up event before it, not by this mask.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    push(e);
}

void pushWindow(std::uint32_t window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    push(e);
}

// Mouse events queued before run() are handled in the first frame. That frame's hook queues the
// window events, the second frame handles them, and its hook records the outcome and asks to quit.
// The hook thus has to run after a frame's events and before its drawing, or the dirty flag could
// not be seen set there and clear after the loop.
TEST(RenderDesktopLoop, MouseIsTheFingerAndMinimisingIsTheBackground) {
    Log log;
    log.setEcho(false);
    auto window = Window::open({"test", 640, 1136, 0.5f}, log);
    // back() on an empty list is undefined, so the message is built from the log only when it
    // holds a line.
    ASSERT_TRUE(window) << (log.captured().empty() ? "" : log.captured().back());
    EXPECT_EQ(window->canvas(), (Size{640, 1136}));

    Director director;
    Scene* scene = director.runScene(std::make_unique<Scene>(window->canvas()));
    auto* pad = scene->addChild(std::make_unique<ColorRect>(Color4{0, 0, 255, 255}, Size{640, 1136}));
    std::vector<TouchEvent> seen;
    pad->setTouchEnabled(true);
    pad->setTouchHandler([&](Node&, const TouchEvent& ev) {
        seen.push_back(ev);
        return true;
    });
    TouchDispatcher touches;
    CountingServices app;
    int background = 0, foreground = 0;
    app.onBackground([&] { ++background; });
    app.onForeground([&] { ++foreground; });

    // Opening the window can queue events of its own. They are dropped before the pushes below, so
    // the loop sees just what the test sent.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The window is 320 x 568 points: half a canvas point a window point, y down.
    pushMouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    pushMouse(SDL_MOUSEMOTION, 10, 500);
    pushMouse(SDL_MOUSEBUTTONUP, 10, 500);
    pushMouse(SDL_MOUSEMOTION, 300, 10);  // button up: no touch

    DesktopLoop loop(*window, director, touches, app);
    int frames = 0;
    bool redrawAskedAfterRestore = false;
    int backgroundSeenByHook = -1, foregroundSeenByHook = -1;
    loop.setFrameHook([&] {
        ++frames;
        if (frames == 1) {
            pushWindow(window->id(), SDL_WINDOWEVENT_MINIMIZED);
            pushWindow(window->id(), SDL_WINDOWEVENT_MINIMIZED);  // already there: no second call
            pushWindow(window->id(), SDL_WINDOWEVENT_RESTORED);
        } else if (frames == 2) {
            backgroundSeenByHook = background;
            foregroundSeenByHook = foreground;
            // Nothing in the test marks the scene dirty, so a set flag here comes from the
            // handling of the restore.
            redrawAskedAfterRestore = scene->isDirty();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        }
    });
    loop.setQuitWhen([&] { return frames > 5; });  // a safety net: SDL_QUIT ends the loop first
    loop.run();

    EXPECT_EQ(frames, 2);
    EXPECT_EQ(backgroundSeenByHook, 1);
    EXPECT_EQ(foregroundSeenByHook, 1);
    EXPECT_TRUE(redrawAskedAfterRestore);
    EXPECT_FALSE(scene->isDirty());  // the second frame drew it
    EXPECT_GT(director.elapsed(), 0);
    // Two frames ran, and each may hand the director at most the longest frame, however slow the
    // machine is.
    EXPECT_LE(director.elapsed(), 2 * FrameSteps::kMaxFrameSeconds);

    // An ASSERT, since the entries are indexed below. Three of the four mouse events count; the
    // motion after the release does not.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, TouchEvent::Phase::Began);
    EXPECT_EQ(seen[1].phase, TouchEvent::Phase::Moved);
    EXPECT_EQ(seen[2].phase, TouchEvent::Phase::Ended);
    EXPECT_NEAR(seen[0].current.x, 321, 0.01);  // the centre of window point (160, 284)
    // Window points become canvas points by taking the centre, doubling and flipping y: 1136 -
    // (284 + 0.5) * 2 = 567. For the release at (10, 500), x is 10.5 * 2 = 21 and y is 1136 - 1001
    // = 135.
    EXPECT_NEAR(seen[0].current.y, 567, 0.01);
    EXPECT_NEAR(seen[2].current.x, 21, 0.01);
    EXPECT_NEAR(seen[2].current.y, 1136 - 1001, 0.01);
    // The start stays at the press while current follows the finger.
    EXPECT_NEAR(seen[2].start.x, 321, 0.01);
}

// Unlike split, fixed hands out steps of exactly kStep and keeps what is left for a later frame. A
// frame of 0.25 s holds 15 steps: eight are run and seven, about 0.117 s, are carried. Ten seconds
// are first cut to 0.25 s and end the same way.
TEST(RenderDesktopLoop, FixedStepsAreExactAndCarryTheRest) {
    constexpr double kStep = 1.0 / 60;
    const struct {
        double elapsed;
        double carriedBefore;
        int count;
        double carriedAfter;
    } cases[] = {
        {0.5 * kStep, 0, 0, 0.5 * kStep},
        {0.5 * kStep, 0.5 * kStep, 1, 0},
        {2.5 * kStep, 0, 2, 0.5 * kStep},
        {0.25, 0, 8, 0.25 - 8 * kStep},          // at most eight a frame, the rest carried
        {10.0, 0, 8, 0.25 - 8 * kStep},          // a stall counts as the longest frame
        {0.0, 3 * kStep, 3, 0},                  // carried time is stepped without new time
        {-1.0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Passed in and out: it enters with the rest of the frame before and leaves with the new
        // rest.
        double carried = c.carriedBefore;
        const FrameSteps s = FrameSteps::fixed(c.elapsed, kStep, carried);
        // Some rows end exactly on a step, such as 3 * kStep, so rounding must not lose the last
        // one.
        ASSERT_EQ(s.count, c.count);
        for (int i = 0; i < s.count; ++i) EXPECT_FLOAT_EQ(s.dt[i], static_cast<float>(kStep));
        EXPECT_NEAR(carried, c.carriedAfter, 1e-9);
    }
}

// Queues keys, one repeat, a key release, controller buttons and a window move before the loop
// starts, then compares everything the sinks received, in order. Several inputs share one Key, and
// inputs without a meaning must leave no entry.
TEST(RenderDesktopLoop, KeysAndGamepadButtonsBecomeKeyEventsAndWindowMovesAreReported) {
    Log log;
    log.setEcho(false);
    auto window = Window::open({"test", 640, 1136, 0.5f}, log);
    ASSERT_TRUE(window) << (log.captured().empty() ? "" : log.captured().back());
    Director director;
    director.runScene(std::make_unique<Scene>(window->canvas()));
    TouchDispatcher touches;
    CountingServices app;

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Sets just the key code and the repeat flag; the scancode and modifiers stay zero, so the
    // mapping has to work from the key code.
    const auto pushKey = [](SDL_Keycode k, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    };
    const auto pushButton = [](Uint8 b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = b;
        push(e);
    };
    for (SDL_Keycode k : {SDLK_LEFT, SDLK_a, SDLK_RIGHT, SDLK_d, SDLK_DOWN, SDLK_s, SDLK_UP, SDLK_p, SDLK_ESCAPE,
                          SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_x, SDLK_F1})
        pushKey(k, false);
    pushKey(SDLK_LEFT, true);
    SDL_Event up{};
    up.type = SDL_KEYUP;  // releases are not delivered
    up.key.keysym.sym = SDLK_LEFT;
    push(up);
    // Y is the one button here without a Key, so seven presses give six entries.
    for (Uint8 b : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_B,
                    SDL_CONTROLLER_BUTTON_Y})
        pushButton(b);
    // The event carries zeros for its data, so the 320 by 568 expected below has to come from the
    // window itself.
    pushWindow(window->id(), SDL_WINDOWEVENT_MOVED);

    DesktopLoop loop(*window, director, touches, app);
    std::vector<std::pair<Key, bool>> keys;
    loop.setKeySink([&](const KeyEvent& e) { keys.emplace_back(e.key, e.repeat); });
    std::vector<int> placement;
    loop.setWindowChangedSink([&](int x, int y, int w, int h) { placement = {x, y, w, h}; });
    loop.setFixedStep(1.0 / 60);
    int frames = 0;
    loop.setFrameHook([&] { ++frames; });
    loop.setQuitWhen([&] { return frames >= 4; });
    loop.run();

    // 19 entries: 12 from the 14 plain keys, as x and F1 map to nothing, then the repeated Left,
    // then six from the controller. The release of Left adds none.
    const std::vector<std::pair<Key, bool>> expected = {
        {Key::Left, false}, {Key::Left, false}, {Key::Right, false}, {Key::Right, false},
        {Key::Down, false}, {Key::Down, false}, {Key::Up, false}, {Key::Pause, false},
        {Key::Back, false}, {Key::Confirm, false}, {Key::Confirm, false}, {Key::Confirm, false},
        {Key::Left, true},
        {Key::Left, false}, {Key::Right, false}, {Key::Down, false}, {Key::Confirm, false},
        {Key::Pause, false}, {Key::Back, false},
    };
    EXPECT_EQ(keys, expected);
    // The list stays empty if the sink is not called, so its size is asserted before it is
    // indexed.
    ASSERT_EQ(placement.size(), 4u);
    EXPECT_EQ(placement[2], 320);
    EXPECT_EQ(placement[3], 568);
    // Whole steps of 1/60 s only.
    const double steps = director.elapsed() * 60;
    EXPECT_GT(director.elapsed(), 0);
    // The sum of whole steps times 60 is a whole number; the tolerance covers rounding in the
    // steps.
    EXPECT_NEAR(steps, std::round(steps), 1e-4);
}

// One F11 waits in the queue before the loop starts and the first hook sends another, so the two
// frames see the window enter full screen and leave it. The key must also reach the sink both
// times, although the loop acts on it itself.
TEST(RenderDesktopLoop, F11TogglesFullScreenAndIsDelivered) {
    Log log;
    log.setEcho(false);
    auto window = Window::open({"test", 640, 1136, 0.5f}, log);
    ASSERT_TRUE(window);
    Director director;
    director.runScene(std::make_unique<Scene>(window->canvas()));
    TouchDispatcher touches;
    CountingServices app;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    push(e);

    DesktopLoop loop(*window, director, touches, app);
    int delivered = 0;
    loop.setKeySink([&](const KeyEvent& k) { delivered += k.key == Key::FullScreen; });
    std::vector<bool> fullScreen;
    loop.setFrameHook([&] {
        fullScreen.push_back(window->isFullScreen());
        // Sent after this frame's state is recorded, so the second toggle shows in the next entry.
        if (fullScreen.size() == 1) push(e);
    });
    loop.setQuitWhen([&] { return fullScreen.size() >= 2; });
    loop.run();
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(fullScreen, (std::vector<bool>{true, false}));
}

TEST(RenderDesktopLoop, AFittedWindowShrinksToItsDisplayAndAGivenZoomStands) {
    Log log;
    log.setEcho(false);
    // Display bounds can be asked for only while the video subsystem is up. It is started for this
    // one query and released again before any window opens.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Twice the display's height: too tall for it, fitted or not.
    const int frameH = 2 * usable.h, frameW = frameH * 9 / 16;
    for (bool fit : {true, false}) {
        Window::Options o;
        o.frameW = frameW;
        o.frameH = frameH;
        o.fitDisplay = fit;
        auto window = Window::open(o, log);
        ASSERT_TRUE(window);
        int x = 0, y = 0, w = 0, h = 0;
        // Reads back the real position and size, which can differ from the options given.
        window->placement(x, y, w, h);
        // With a usable height of 1000 the frame is 1125 by 2000. The fitted window must then be
        // between 501 and 999 tall and keep the ratio of 0.5625, within 0.01 because its sides are
        // whole points.
        if (fit) {
            EXPECT_LT(h, usable.h) << "room is left for the title bar";
            EXPECT_GT(h, usable.h / 2);
            EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(frameW) / frameH, 0.01);
        } else {
            // Without fitting, the window keeps the full frame height although the display is only
            // half as tall.
            EXPECT_EQ(h, frameH);
        }
    }
}

// Two of the places lie far outside the display and must be replaced, with a log line; the third
// lies on it and must be kept to the point, with none.
TEST(RenderDesktopLoop, APlaceOnNoDisplayIsCentredInstead) {
    Log log;
    log.setEcho(false);
    // The lines are captured because the check below searches them.
    log.setCapture(true);
    for (const auto& [x, y, kept] : {std::tuple{50000, 40, false}, std::tuple{-7000, -7000, false}, std::tuple{30, 20, true}}) {
        Window::Options o;
        o.frameW = 64;
        o.frameH = 113;
        o.x = x;
        o.y = y;
        auto window = Window::open(o, log);
        ASSERT_TRUE(window);
        int px = 0, py = 0, w = 0, h = 0;
        window->placement(px, py, w, h);
        SDL_Rect display{};
        ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
        const SDL_Point at{px, py};
        // Tests the window's top left corner alone. The point counts as inside from the left and
        // top edges up to, but not including, the right and bottom ones.
        EXPECT_TRUE(SDL_PointInRect(&at, &display)) << x << "," << y << " -> " << px << "," << py;
        if (kept) {
            EXPECT_EQ(px, x);
            EXPECT_EQ(py, y);
        }
        EXPECT_EQ(log.contains("lies on no display"), !kept) << x << "," << y;
        // Otherwise the line logged for the second place would still be found when the third,
        // which must log nothing, is checked.
        log.clearCaptured();
    }
}

} // namespace

namespace {
// A window of half the frame's size with an empty running scene, and what a loop needs.
struct LoopRig {
    // If the window cannot open, window and scene stay null. The tests therefore assert the window
    // before they touch the scene.
    LoopRig() {
        log.setEcho(false);
        window = Window::open({"test", 640, 1136, 0.5f}, log);
        if (window) scene = director.runScene(std::make_unique<Scene>(window->canvas()));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    Log log;
    // Members are destroyed in reverse order, so the director and its scene go before the window,
    // and the log, which the window was opened with, goes last.
    std::unique_ptr<Window> window;
    Director director;
    // Borrowed: the scene itself was handed over to the director.
    Scene* scene = nullptr;
    TouchDispatcher touches;
    CountingServices app;
};
} // namespace

// Runs the loop while another thread, 150 ms in (the loop sleeps by then), gives it one input;
// a quit event 3 s on is the safety net (the test's own end comes long before). The wall
// seconds of the run.
double runWithInputAfterSleep(DesktopLoop& loop, std::function<void()> input) {
    // Atomic because this thread writes it while the other one polls it.
    std::atomic<bool> ended{false};
    std::thread other([&ended, input = std::move(input)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        input();
        // 300 waits of 10 ms make the 3 s, cut short within about 10 ms once the loop has ended.
        for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // Also sent when the loop is already over. Such a leftover quit would end the next loop at
        // once, which is one reason LoopRig flushes the queue.
        SDL_PushEvent(&quit);
    });
    const auto start = std::chrono::steady_clock::now();
    loop.run();
    // Taken before the join, so the other thread's last wait is not counted.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Set before the join, which would otherwise last until the 3 s had run out. The join itself
    // must come before the return, as the thread holds a reference to ended.
    ended = true;
    other.join();
    return wall;
}

// A still scene costs no frames: the loop sleeps through to the event that starts a move and
// then to its timer, and the game is given the time slept.
TEST(RenderDesktopLoop, AStillSceneSleepsUntilAnEventOrItsTimer) {
    LoopRig rig;
    ASSERT_TRUE(rig.window);
    Director& director = rig.director;
    auto* pad = rig.scene->addChild(std::make_unique<ColorRect>(Color4{0, 0, 255, 255}, Size{640, 1136}));
    pad->setTouchEnabled(true);
    pad->setTouchHandler([](Node& n, const TouchEvent& ev) {
        // The touch sets the scene moving: 50 points over 0.1 s, so the move that starts at about
        // 0.15 s is over well before the timer at 0.6 s.
        if (ev.phase == TouchEvent::Phase::Began) n.runAction(moveBy(0.1f, {50, 0}));
        return true;
    });
    bool timerFired = false;
    director.scheduler().schedule([&](float) { timerFired = true; }, 0.6f);
    DesktopLoop loop(*rig.window, director, rig.touches, rig.app);
    int frames = 0;
    loop.setFrameHook([&] { ++frames; });
    loop.setQuitWhen([&] { return timerFired; });
    const double wall = runWithInputAfterSleep(loop, [] { pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100); });

    EXPECT_TRUE(timerFired);
    // Far below the safety net at about 3.15 s, so it was the timer that ended the run.
    EXPECT_LT(wall, 2.0);
    EXPECT_FLOAT_EQ(pad->position().x, 50);
    // A move of 0.1 s is about six frames at sixty a second, which leaves room under the upper
    // bound for a few frames around the sleeps.
    EXPECT_GE(frames, 2);    // the move was stepped frame by frame
    EXPECT_LE(frames, 20);   // at sixty a second the 0.6 s would take 36
}

// The launch screen stays under the scene's frames until one covers the whole frame.
TEST(RenderDesktopLoop, TheLaunchScreenGoesOnceTheSceneCoversTheFrame) {
    LoopRig rig;
    ASSERT_TRUE(rig.window);
    Scene* scene = rig.scene;
    scene->addChild(std::make_unique<ColorRect>(Color4{0, 0, 255, 255}, Size{640, 500}));  // covers a part
    auto launch = std::make_unique<Node>();
    // The loop takes the node over below, so a raw pointer could dangle. The token is shared and
    // outlives the node, and reads false once the node is gone; it has to be fetched before the
    // move.
    const std::shared_ptr<bool> launchAlive = launch->lifeToken();

    DesktopLoop loop(*rig.window, rig.director, rig.touches, rig.app);
    loop.setLaunchScreen(std::move(launch), {232, 216, 208, 255});
    loop.setFixedStep(1.0 / 60);  // frame by frame, whatever is due
    int frames = 0;
    bool aliveWhilePartlyCovered = false;
    loop.setFrameHook([&] {
        ++frames;
        if (frames == 3) {
            // Read before the covering rectangle is added, after frames in which the scene filled
            // just 500 of the 1136 points in height.
            aliveWhilePartlyCovered = *launchAlive;
            scene->addChild(std::make_unique<ColorRect>(Color4{9, 9, 9, 255}, Size{640, 1136}));
        }
    });
    // Leaves two frames after the cover is added in the third, enough to draw it and drop the
    // launch screen.
    loop.setQuitWhen([&] { return frames >= 5; });
    loop.run();

    EXPECT_TRUE(aliveWhilePartlyCovered);
    // The loop object still exists here, so the node was released during the run and not by the
    // loop's destructor.
    EXPECT_FALSE(*launchAlive);
}

// SDL reads no game controller on its own (the loop turns that off): the loop reads them once
// a frame, and a frame apart while the scene stands still, so a controller plugged in while
// the loop runs is opened and its button wakes a still screen.
TEST(RenderDesktopLoop, AControllerPluggedInIsReadByTheLoopAlsoOnAStillScreen) {
    LoopRig rig;
    ASSERT_TRUE(rig.window);
    // Called before the virtual controller exists, so this call cannot have opened it. The key
    // arrives only if the controller is opened later.
    rig.window->openControllers(rig.log);
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << (rig.log.captured().empty() ? "" : rig.log.captured().back());
    // The dummy driver's window never has the keyboard focus, without which SDL drops
    // controller input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    DesktopLoop loop(*rig.window, rig.director, rig.touches, rig.app);
    // No axes, one button for each controller button and no hats. The result is a device index, or
    // negative on failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test's own handle, needed to set the button; it is closed below before the device is
    // detached.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_TRUE(pad) << SDL_GetError();
    std::vector<Key> keys;
    loop.setKeySink([&](const KeyEvent& e) {
        keys.push_back(e.key);
        rig.scene->markDirty();  // the key shows: the loop leaves its still wait
    });
    loop.setQuitWhen([&] { return !keys.empty(); });
    // Setting a virtual button queues no event by itself. SDL turns the new state into one at its
    // next joystick update, so a loop that merely waited for events would sleep on until the
    // safety net.
    const double wall =
        runWithInputAfterSleep(loop, [pad] { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED); });
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    // Hints hold for the whole process, so this one is put back for the tests that follow.
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);

    EXPECT_EQ(keys, std::vector<Key>{Key::Confirm});
    // The button is pressed at 0.15 s, so a run under one second was woken by it and not by the
    // quit event.
    EXPECT_LT(wall, 1.0);
}
