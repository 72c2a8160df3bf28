#include "engine/platform/desktop/DesktopLoop.h"

#include "engine/core/Director.h"
#include "engine/input/SdlKeys.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/desktop/FramePacing.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

FrameSteps FrameSteps::split(double elapsedSeconds) {
    FrameSteps s;
    const double total = std::min(elapsedSeconds, kMaxFrameSeconds);
    if (!(total > 0)) return s;
    s.count = std::clamp(static_cast<int>(std::ceil(total / kMaxStepSeconds - 1e-9)), 1, kMaxSteps);
    for (int i = 0; i < s.count; ++i) s.dt[i] = static_cast<float>(total / s.count);
    return s;
}

FrameSteps FrameSteps::fixed(double elapsedSeconds, double step, double& carried) {
    FrameSteps s;
    if (!(step > 0)) return s;
    if (elapsedSeconds > 0) carried += std::min(elapsedSeconds, kMaxFrameSeconds);
    while (s.count < kMaxSteps && carried >= step) {
        s.dt[s.count++] = static_cast<float>(step);
        carried -= step;
    }
    return s;
}

DesktopLoop::DesktopLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app)
    : window_(window), director_(director), app_(app),
      mouse_(window, director, touches, [this](const std::function<void()>& fn) { call(fn); }) {
    // SDL would otherwise read the game controllers (and poll for hot-plugged ones) on every
    // event pump, several times a frame; the loop reads them once a frame (readControllers).
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_SENSORS, "0");
}

DesktopLoop::~DesktopLoop() {
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_SENSORS);
    for (int id : controllers_)
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(c);
}

double DesktopLoop::seconds(std::uint64_t ticks) const {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopLoop::run() {
    running_ = true;
    SDL_PumpEvents();  // from here on the waits between frames pump the window's events
    lastTick_ = SDL_GetPerformanceCounter();
    lastShown_ = lastTick_;
    while (running_) {
        if (minimised_) {
            waitWhileMinimised();
            lastTick_ = SDL_GetPerformanceCounter();  // no catch-up of the minimised time
            continue;
        }
        frame(SDL_GetPerformanceCounter());
    }
}

void DesktopLoop::frame(std::uint64_t frameStart) {
    takeEvents();
    if (!running_ || minimised_) return;
    advance(seconds(frameStart - lastTick_));
    lastTick_ = frameStart;
    if (frameHook_) call(frameHook_);
    if (quitWhen_ && quitWhen_()) {
        running_ = false;
        return;
    }
    if (redrawIfDirty()) pace(frameStart);
    if (secondsUntilDue() > kStillSeconds) {
        waitWhileStill();
        return;
    }
    waitUntil(frameStart + ticks(framesPerShown_ * kFrameSeconds));
}

// After a frame in which nothing moved fast the next is shown two frames' time later
// (input waiting meanwhile is handled then, at most a frame later than at the full rate). A
// recording session shows every frame, as it steps every frame.
void DesktopLoop::pace(std::uint64_t shownAt) {
    const double sinceLast = seconds(shownAt - lastShown_);
    framesPerShown_ = fixedStep_ > 0 ? 1 : FramePacing::framesUntilNext(window_.lastFrameMovedPixels(), sinceLast);
    lastShown_ = shownAt;
}

// The wait that ended the last frame pumped the window's events up to its end (it blocks on
// them), so the queue is only taken here, with what the game controllers add once a frame.
void DesktopLoop::takeEvents() {
    readControllers();
    SDL_Event e;
    while (running_ && !minimised_ && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

// Queues the game controllers' button and hot-plug events. Open controllers are read every
// frame; with none open only hot-plugging is looked for, every kHotPlugFrames frames: SDL's
// look through the input devices costs about 6 % of a play frame's main thread.
void DesktopLoop::readControllers() {
    if (controllers_.empty() && ++framesSinceHotPlugLook_ < kHotPlugFrames) return;
    framesSinceHotPlugLook_ = 0;
    SDL_GameControllerUpdate();
}

std::uint64_t DesktopLoop::ticks(double s) const {
    return static_cast<std::uint64_t>(s * static_cast<double>(SDL_GetPerformanceFrequency()));
}

// A recording session steps every frame, so that its replay meets the same steps.
double DesktopLoop::secondsUntilDue() const {
    if (fixedStep_ > 0 || (busyWhile_ && busyWhile_())) return 0;
    const Scene* scene = director_.runningScene();
    if (scene && scene->isDirty()) return 0;
    return director_.secondsUntilDue();
}

void DesktopLoop::advance(double elapsed) {
    const FrameSteps steps = fixedStep_ > 0 ? FrameSteps::fixed(elapsed, fixedStep_, carried_) : FrameSteps::split(elapsed);
    // Two small captures fit inside the std::function the guard takes: no allocation a step.
    for (int i = 0; i < steps.count; ++i) call([this, dt = steps.dt[i]] { director_.step(dt); });
}

void DesktopLoop::setLaunchScreen(std::unique_ptr<Node> screen, Color4 background) {
    launch_ = std::move(screen);
    launchBackground_ = background;
}

bool DesktopLoop::redrawIfDirty() {
    Scene* scene = director_.runningScene();
    if (!scene || !scene->isDirty()) return false;
    window_.present(*scene, launch_ ? launchBackground_ : clear_, launch_.get());
    if (launch_ && window_.lastFrameCovered()) launch_.reset();
    scene->clearDirty();
    return true;
}

// Sleeps until the deadline, then pumps the window's events once. A frame is due at the
// deadline whatever comes meanwhile, and its events are handled at its start, before the
// game time advances, as they were when handled on arrival: what shows is the same, while
// waiting on SDL's event queue cost two more pumps of the X connection a frame (about a dozen
// reads of its socket).
void DesktopLoop::waitUntil(std::uint64_t deadline) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < deadline) {
        const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
        SDL_Delay(static_cast<Uint32>(std::ceil(static_cast<double>(deadline - now) / perMs)));
    }
    pumpEvents();
}

// SDL's pump reads the window system's connection two or three times even when nothing came;
// the window looks once. The pump also delivers signals (a terminal's Ctrl+C) and keeps the
// screen saver off, so it runs at least every kPumpFrames frames whatever came.
void DesktopLoop::pumpEvents() {
    if (++framesSincePump_ < kPumpFrames && !window_.eventsWaiting()) return;
    framesSincePump_ = 0;
    SDL_PumpEvents();
}

// Nothing moves and nothing shows anew for at least kStillSeconds: blocks until an event
// starts something or changes the scene, or until one frame before the next timer is due.
// The game is given the time slept before each event is handled, less what would reach a
// timer; a paused engine is given none.
void DesktopLoop::waitWhileStill() {
    while (running_ && !minimised_) {
        const double due = secondsUntilDue();
        if (due <= kStillSeconds) break;
        SDL_Event e;
        bool got = false;
        if (!controllers_.empty()) {
            // Open controllers are read a frame apart: their buttons wake no event wait.
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(kFrameSeconds * 1000.0))) != 0;
            if (!got) readControllers();
            got = got || SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
        } else if (std::isinf(due)) {
            got = SDL_WaitEvent(&e) != 0;
            if (!got) break;  // the event queue failed: go on frame by frame
        } else {
            const double ms = std::ceil((due - kFrameSeconds) * 1000.0);
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min(ms, 1e9))) != 0;
        }
        giveStillTime(due);
        if (got) handle(e);
    }
    lastTick_ = SDL_GetPerformanceCounter();
}

void DesktopLoop::giveStillTime(double due) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double slept = std::min(seconds(now - lastTick_), due - kFrameSeconds);
    lastTick_ = now;
    if (slept > 0 && !director_.isPaused()) call([&] { director_.step(static_cast<float>(slept)); });
}

void DesktopLoop::waitWhileMinimised() {
    SDL_Event e;
    if (SDL_WaitEvent(&e)) {
        handle(e);
        return;
    }
    // The event queue failed: carry on as restored rather than block forever.
    minimised_ = false;
    app_.notifyForeground();
}

void DesktopLoop::handle(const SDL_Event& e) {
    if (mouse_.handle(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e);
        break;
    case SDL_KEYDOWN:
        handleKey(e);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
        handleController(e);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        window_.onRendererReset();
        redrawWhole();
        break;
    default:
        break;
    }
}

void DesktopLoop::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (minimised_) break;
        mouse_.cancel();
        minimised_ = true;
        app_.notifyBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:  // a window minimised while maximised comes back so
        if (!minimised_) break;
        minimised_ = false;
        app_.notifyForeground();
        redrawWhole();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        mouse_.cancel();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        redrawWhole();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        redrawWhole();
        notifyWindowChanged();
        break;
    case SDL_WINDOWEVENT_MOVED:
        notifyWindowChanged();
        break;
    default:
        break;
    }
}

void DesktopLoop::handleKey(const SDL_Event& e) {
    const std::optional<Key> k = keyOfSdlKeycode(e.key.keysym.sym);
    if (!k) return;
    const bool repeat = e.key.repeat != 0;
    if (*k == Key::FullScreen && !repeat) {
        window_.setFullScreen(!window_.isFullScreen());
        redrawWhole();
    }
    deliverKey(*k, repeat);
}

void DesktopLoop::handleController(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (std::find(controllers_.begin(), controllers_.end(), id) == controllers_.end()) controllers_.push_back(id);
        }
        return;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto it = std::find(controllers_.begin(), controllers_.end(), e.cdevice.which);
        if (it == controllers_.end()) return;
        if (SDL_GameController* c = SDL_GameControllerFromInstanceID(*it)) SDL_GameControllerClose(c);
        controllers_.erase(it);
        return;
    }
    switch (e.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: deliverKey(Key::Left, false); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: deliverKey(Key::Right, false); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: deliverKey(Key::Down, false); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: deliverKey(Key::Up, false); break;
    case SDL_CONTROLLER_BUTTON_A: deliverKey(Key::Confirm, false); break;
    case SDL_CONTROLLER_BUTTON_B: deliverKey(Key::Back, false); break;
    case SDL_CONTROLLER_BUTTON_START: deliverKey(Key::Pause, false); break;
    default: break;
    }
}

void DesktopLoop::deliverKey(Key k, bool repeat) {
    if (!keySink_) return;
    const KeyEvent ev{k, repeat};
    call([&] { keySink_(ev); });
}

void DesktopLoop::notifyWindowChanged() {
    if (!windowChanged_ || window_.isFullScreen()) return;
    int x = 0, y = 0, w = 0, h = 0;
    window_.placement(x, y, w, h);
    call([&] { windowChanged_(x, y, w, h); });
}

void DesktopLoop::redrawWhole() {
    window_.redrawWhole();
    if (Scene* scene = director_.runningScene()) scene->markDirty();
}

} // namespace engine
