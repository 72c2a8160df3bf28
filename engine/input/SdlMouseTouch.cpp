/*
 * Turns the left mouse button into a single touch: a press begins it, motion while held moves it,
 * and release or cancel() finishes it. held_ carries the state between events, and lastPoint_ the
 * latest position in canvas coordinates.
 */
#include "engine/input/SdlMouseTouch.h"

#include "engine/core/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Window.h"

#include <SDL.h>

namespace engine {

SdlMouseTouch::SdlMouseTouch(Window& window, Director& director, TouchDispatcher& touches, Call call)
    : window_(window), director_(director), touches_(touches), call_(std::move(call)) {}

bool SdlMouseTouch::handle(const SDL_Event& e) {
    using Phase = TouchEvent::Phase;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Other buttons, and a second press while held, are consumed without a touch event.
        if (e.button.button != SDL_BUTTON_LEFT || held_) return true;
        lastPoint_ = window_.windowToCanvas(e.button.x, e.button.y);
        held_ = true;
        dispatch(Phase::Began);
        return true;
    case SDL_MOUSEMOTION:
        if (!held_) return true;
        lastPoint_ = window_.windowToCanvas(e.motion.x, e.motion.y);
        dispatch(Phase::Moved);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !held_) return true;
        lastPoint_ = window_.windowToCanvas(e.button.x, e.button.y);
        // Cleared before dispatching, so a cancel() made from a call-back finds nothing held and
        // sends no second ending.
        held_ = false;
        dispatch(Phase::Ended);
        return true;
    default:
        return false;
    }
}

void SdlMouseTouch::cancel() {
    if (!held_) return;
    held_ = false;
    // A cancel brings no position of its own, so the last known point is reported.
    dispatch(TouchEvent::Phase::Cancelled);
}

void SdlMouseTouch::dispatch(TouchEvent::Phase phase) {
    // With no running scene the phase is dropped, though held_ has already changed.
    if (Scene* scene = director_.runningScene())
        call_([&] { touches_.dispatch(*scene, phase, 0, lastPoint_); });
}

} // namespace engine
