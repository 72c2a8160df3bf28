/*
 * Translates SDL key codes into the game's keys, with several codes sharing a key.
 */
#include "engine/input/SdlKeys.h"

#include <SDL_keycode.h>

namespace engine {

std::optional<Key> keyOfSdlKeycode(std::int32_t sym) {
    switch (sym) {
    // Key codes, unlike scancodes, follow the keyboard layout, so the letters match what the key
    // types and not its place.
    case SDLK_LEFT: case SDLK_a: return Key::Left;
    case SDLK_RIGHT: case SDLK_d: return Key::Right;
    case SDLK_DOWN: case SDLK_s: return Key::Down;
    case SDLK_UP: return Key::Up;
    case SDLK_p: return Key::Pause;
    case SDLK_ESCAPE: return Key::Back;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return Key::Confirm;
    case SDLK_F11: return Key::FullScreen;
    default: return std::nullopt;
    }
}

} // namespace engine
