#pragma once
// Start-up constants of the application, read once while it starts. Deployment values
// (endpoints, links, the signing secret) are not here: they come from Settings.
namespace config {

inline constexpr int DEBUG = 0;
inline constexpr bool DEBUG_FPS = false;
inline constexpr bool DEBUG_MEM = false;
inline constexpr bool LOAD_DEPRECATED_API = false;
inline constexpr bool LOAD_SHORTCODES_API = true;
inline constexpr const char* CONFIG_SCREEN_ORIENTATION = "portrait";
inline constexpr int CONFIG_SCREEN_WIDTH = 640;
inline constexpr int CONFIG_SCREEN_HEIGHT = 1136;
inline constexpr const char* CONFIG_SCREEN_AUTOSCALE = "FIXED_HEIGHT";

} // namespace config
