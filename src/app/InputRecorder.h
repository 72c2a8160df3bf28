#pragma once
// InputRecorder: an observer of every input the application receives (touches in canvas
// points, key presses, background and foreground) and of the end of each frame. MyApp calls
// it, when one is set, before the input takes effect.
#include "engine/core/Types.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    virtual void onFrame() = 0;
    virtual void onTouch(engine::TouchEvent::Phase phase, engine::Vec2 point) = 0;
    virtual void onKey(const engine::KeyEvent& key) = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};
