/*
 * Drives the game from one thread of control: run() alternates between frames and, while
 * minimised, a blocking wait for events. A frame drains the event queue, steps the Director, calls
 * the hook, tests the quit predicate, draws if needed and spends the rest of its time in
 * waitUntil(), which handles events too. Events therefore reach handle() from three places, and
 * each of these loops tests running_ and minimised_ again, since any event may change them.
 */
#include "engine/platform/DesktopLoop.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AppServices.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

FrameSteps FrameSteps::split(double elapsedSeconds) {
    FrameSteps s;
    const double total = std::min(elapsedSeconds, kMaxFrameSeconds);
    // Written as a negation so that NaN gives no steps as well as zero and negative times.
    if (!(total > 0)) return s;
    // Rounds up so that no step exceeds the limit: 0.05 s is 1.5 steps, so two of 0.025 s, and the
    // cap of 0.25 s is 7.5, so eight, the size of dt. The 1e-9 keeps a time of just 1/30 s from
    // becoming two steps through rounding error.
    s.count = std::clamp(static_cast<int>(std::ceil(total / kMaxStepSeconds - 1e-9)), 1, kMaxSteps);
    for (int i = 0; i < s.count; ++i) s.dt[i] = static_cast<float>(total / s.count);
    return s;
}

DesktopLoop::DesktopLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app)
    : window_(window), director_(director), touches_(touches), app_(app) {}

double DesktopLoop::seconds(std::uint64_t ticks) const {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopLoop::run() {
    running_ = true;
    lastTick_ = SDL_GetPerformanceCounter();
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
    SDL_Event e;
    while (running_ && !minimised_ && SDL_PollEvent(&e)) handle(e);
    if (!running_ || minimised_) return;
    advance(seconds(frameStart - lastTick_));
    // Set to the frame's start, not to the present time, so the time spent in this frame is
    // counted in the next one.
    lastTick_ = frameStart;
    if (frameHook_) call(frameHook_);
    if (quitWhen_ && quitWhen_()) {
        running_ = false;
        return;
    }
    redrawIfDirty();
    const auto frameTicks = static_cast<std::uint64_t>(kFrameSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    // Counted from the frame's start, so the work already done shortens the wait: after 6 ms of
    // work about 10.7 ms remain, and a frame that overran does not wait.
    waitUntil(frameStart + frameTicks);
}

void DesktopLoop::advance(double elapsed) {
    const FrameSteps steps = FrameSteps::split(elapsed);
    for (int i = 0; i < steps.count; ++i) call([&] { director_.step(steps.dt[i]); });
}

void DesktopLoop::redrawIfDirty() {
    Scene* scene = director_.runningScene();
    if (!scene || !scene->isDirty()) return;
    window_.present(*scene, clear_);
    // Cleared after drawing, so the scene stays dirty if present() throws.
    scene->clearDirty();
}

// Handles events as they come until the deadline, without spinning.
void DesktopLoop::waitUntil(std::uint64_t deadline) {
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    while (running_ && !minimised_) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        // Rounded up and at least 1, because a timeout of 0 would return at once and make this
        // loop spin.
        const int ms = std::max(1, static_cast<int>(std::ceil(static_cast<double>(deadline - now) / perMs)));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) handle(e);
    }
}

void DesktopLoop::waitWhileMinimised() {
    SDL_Event e;
    // Takes one event, then returns to run(), which comes back here as long as the window is still
    // minimised.
    if (SDL_WaitEvent(&e)) {
        handle(e);
        return;
    }
    // The event queue failed: carry on as restored rather than block forever.
    minimised_ = false;
    app_.notifyForeground();
}

void DesktopLoop::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // held_ pairs the events: a second press during a touch is ignored, and moves and releases
        // count only after a press.
        if (e.button.button == SDL_BUTTON_LEFT && !held_) touch(TouchEvent::Phase::Began, e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (held_) touch(TouchEvent::Phase::Moved, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && held_) touch(TouchEvent::Phase::Ended, e.button.x, e.button.y);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        window_.onRendererReset();
        markSceneDirty();
        break;
    default:
        break;
    }
}

void DesktopLoop::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        if (minimised_) break;
        // Cancelled first, so the game sees the touch end before the background listeners run.
        cancelTouch();
        minimised_ = true;
        app_.notifyBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:  // a window minimised while maximised comes back so
        if (!minimised_) break;
        minimised_ = false;
        app_.notifyForeground();
        markSceneDirty();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        cancelTouch();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        markSceneDirty();
        break;
    default:
        break;
    }
}

void DesktopLoop::touch(TouchEvent::Phase p, int x, int y) {
    lastPoint_ = window_.windowToCanvas(x, y);
    // Updated even when no scene is running, so that the release still matches its press.
    held_ = p != TouchEvent::Phase::Ended;
    if (Scene* scene = director_.runningScene()) call([&] { touches_.dispatch(*scene, p, 0, lastPoint_); });
}

// Ends the touch in progress as cancelled (the window lost the mouse).
void DesktopLoop::cancelTouch() {
    if (!held_) return;
    // Cleared before the dispatch, so a nested call finds nothing to cancel. The event that leads
    // here carries no mouse position, hence lastPoint_.
    held_ = false;
    if (Scene* scene = director_.runningScene())
        call([&] { touches_.dispatch(*scene, TouchEvent::Phase::Cancelled, 0, lastPoint_); });
}

// redrawIfDirty() skips an unchanged scene, so events that spoil the picture alone, such as an
// exposed or resized window, must mark it.
void DesktopLoop::markSceneDirty() {
    if (Scene* scene = director_.runningScene()) scene->markDirty();
}

} // namespace engine
