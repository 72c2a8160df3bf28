#pragma once
// Touch events: plain data in canvas points (y up), as a finger, a mouse or a script gives them.
#include "engine/core/Types.h"

namespace engine {

struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    int id = 0;
    Vec2 start;    // where the touch began
    Vec2 current;  // where it is now
};

} // namespace engine
