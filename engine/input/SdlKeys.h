#pragma once
// The keyboard keys the game knows, from SDL's key codes: one table for every loop.
#include "engine/input/Key.h"

#include <cstdint>
#include <optional>

namespace engine {

// The game's key for an SDL key code (SDL_Keycode); nothing for the keys it does not use.
std::optional<Key> keyOfSdlKeycode(std::int32_t sym);

} // namespace engine
