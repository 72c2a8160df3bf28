# The web build's libraries: SDL2 and its companions and libjpeg-turbo built for emscripten from Debian's source
# packages (web/build-deps) into TILVANE_WEB_PREFIX; nlohmann's header-only JSON from the host.
# The same dep::<name> targets as the desktop build; cpp-httplib, OpenSSL and fontconfig are not used.
set(TILVANE_WEB_PREFIX "" CACHE PATH "Where web/build-deps installed the libraries for emscripten")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TILVANE_PLATFORM=web needs emscripten's toolchain (emcmake cmake ...)")
endif()
if(NOT IS_DIRECTORY "${TILVANE_WEB_PREFIX}/lib/cmake/SDL2")
  message(FATAL_ERROR "TILVANE_WEB_PREFIX must hold the libraries of web/build-deps (scripts/web builds them)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${TILVANE_WEB_PREFIX}")  # zlib, libpng, freetype for the SDL configs
# Named outright: emscripten's sysroot has an SDL2 config of its own that asks for its ports.
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} CONFIG REQUIRED PATHS ${TILVANE_WEB_PREFIX}/lib/cmake/${lib}
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()

add_library(dep_sdl INTERFACE)
target_link_libraries(dep_sdl INTERFACE SDL2::SDL2-static SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
                      SDL2_mixer::SDL2_mixer-static
                      ${TILVANE_WEB_PREFIX}/lib/libpng16.a ${TILVANE_WEB_PREFIX}/lib/libfreetype.a
                      ${TILVANE_WEB_PREFIX}/lib/libz.a)
target_include_directories(dep_sdl INTERFACE ${TILVANE_WEB_PREFIX}/include ${TILVANE_WEB_PREFIX}/include/SDL2)
add_library(dep::sdl ALIAS dep_sdl)

add_library(dep_jpeg INTERFACE)
target_link_libraries(dep_jpeg INTERFACE ${TILVANE_WEB_PREFIX}/lib/libjpeg.a)
target_include_directories(dep_jpeg INTERFACE ${TILVANE_WEB_PREFIX}/include)
add_library(dep::jpeg ALIAS dep_jpeg)

# Header-only: only its folder, not the host's whole /usr/include.
find_path(TILVANE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${TILVANE_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json-include)
add_library(dep_json INTERFACE)
target_include_directories(dep_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/json-include)
add_library(dep::json ALIAS dep_json)

add_library(Threads::Threads INTERFACE IMPORTED)  # one thread: nothing to link


# Exceptions are caught and reported by the game's error handling.
add_compile_options(-fexceptions -Wno-dollar-in-identifier-extension)  # EM_ASM names its arguments $0, $1
add_link_options(-fexceptions)
