#pragma once
// The catalogue of actions, each made by a factory function that answers a unique_ptr.
//
// Moves are start-based per axis: a move changes only the coordinates its delta names, so a
// horizontal slide and a vertical fall can run on one node at once and each lands exactly.
#include "engine/core/Action.h"
#include "engine/core/Types.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ActionPtr = std::unique_ptr<Action>;
using IntervalPtr = std::unique_ptr<IntervalAction>;

IntervalPtr moveBy(float seconds, Vec2 delta);
IntervalPtr moveTo(float seconds, Vec2 target);
IntervalPtr jumpBy(float seconds, Vec2 delta, float height, int jumps);
IntervalPtr rotateBy(float seconds, float degrees);
IntervalPtr scaleTo(float seconds, float s);
IntervalPtr scaleTo(float seconds, float sx, float sy);
// Tints red, green and blue only; opacity is left alone.
IntervalPtr tintTo(float seconds, Color3 c);
// n blinks in the given time; the node's visibility comes back at the end or on cancel.
IntervalPtr blink(float seconds, int blinks);
IntervalPtr fadeTo(float seconds, std::uint8_t opacity);
IntervalPtr fadeIn(float seconds);
IntervalPtr fadeOut(float seconds);
IntervalPtr delayTime(float seconds);
// Sine ease-out of an interval action's progress.
IntervalPtr easeSineOut(IntervalPtr inner);

ActionPtr callFunc(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr parallel(std::vector<ActionPtr> steps);
ActionPtr repeatForever(ActionPtr inner);

// Builds a vector of actions from any number of arguments (unique_ptrs are move-only).
template <class... A>
std::vector<ActionPtr> steps(A&&... a) {
    std::vector<ActionPtr> v;
    v.reserve(sizeof...(A));
    (v.push_back(ActionPtr(std::forward<A>(a))), ...);
    return v;
}
template <class... A>
ActionPtr sequence(A&&... a) { return sequence(steps(std::forward<A>(a)...)); }
template <class... A>
ActionPtr parallel(A&&... a) { return parallel(steps(std::forward<A>(a)...)); }

// A delayed call on a node: a sequence of a delay and a call-back, so stopping the node's
// actions cancels it.
ActionPtr delayedCall(float seconds, std::function<void()> fn);

} // namespace engine
