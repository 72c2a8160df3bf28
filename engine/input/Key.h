#pragma once
// Key events: the game's own names for the keys and gamepad buttons a desktop player uses.
// Only presses are delivered; `repeat` marks the ones the keyboard repeats while held.
namespace engine {

enum class Key { Left, Right, Down, Up, Pause, Back, Confirm, FullScreen };

struct KeyEvent {
    Key key = Key::Confirm;
    bool repeat = false;
};

} // namespace engine
