# Each outside library is found once and wrapped in an interface target named dep::<name>.
if(TILVANE_PLATFORM STREQUAL "web")
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(X11 REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# cpp-httplib, the HTTP(S) client of the desktop build, in a module of its own (its library sets
# OpenSSL up as it loads).
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# libpng and libjpeg-turbo decode every picture, bounded (header first, scans counted).
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)

add_library(dep_sdl INTERFACE)
# Pictures are decoded with libpng and libjpeg directly (engine/render/ImageDecode*).
target_link_libraries(dep_sdl INTERFACE SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer PNG::PNG)
add_library(dep::sdl ALIAS dep_sdl)

# Xlib and its shared-memory extension, for the window's updates without SDL's round trip
# (SDL itself loads the same libraries).
add_library(dep_x11 INTERFACE)
target_link_libraries(dep_x11 INTERFACE X11::X11 X11::Xext)
add_library(dep::x11 ALIAS dep_x11)

add_library(dep_fontconfig INTERFACE)
target_link_libraries(dep_fontconfig INTERFACE PkgConfig::FONTCONFIG)
add_library(dep::fontconfig ALIAS dep_fontconfig)

# OpenSSL's digests, for the tests that check the portable MD5 against them.
add_library(dep_net INTERFACE)
target_link_libraries(dep_net INTERFACE OpenSSL::Crypto)
add_library(dep::net ALIAS dep_net)

add_library(dep_httplib INTERFACE)
target_link_libraries(dep_httplib INTERFACE PkgConfig::CPP_HTTPLIB Threads::Threads)
add_library(dep::httplib ALIAS dep_httplib)

add_library(dep_json INTERFACE)
target_link_libraries(dep_json INTERFACE nlohmann_json::nlohmann_json)
add_library(dep::json ALIAS dep_json)

add_library(dep_jpeg INTERFACE)
target_link_libraries(dep_jpeg INTERFACE PkgConfig::LIBJPEG)
add_library(dep::jpeg ALIAS dep_jpeg)
