#pragma once
// Window: the desktop window that shows one frame of the canvas, and its renderer.
//
// The window is frame x zoom points large (high-DPI aware) and resizable; the frame is drawn
// at the window's real pixel size, letterboxed. The renderer is the plain software one unless
// a real GPU is present (see Window.cpp). Owns the SDL window, renderer and textures, and the
// video subsystem reference it took.
#include "engine/core/Types.h"

#include <memory>
#include <string>

namespace engine {

class Log;
class Node;

class Window {
public:
    struct Options {
        std::string title = "Tilvane";
        int frameW = 640;   // the simulated device's frame, in pixels
        int frameH = 1136;
        float zoom = 1;     // window points per frame pixel
    };
    // Opens the window; nullptr after a log line when SDL cannot.
    static std::unique_ptr<Window> open(const Options& o, Log& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Draws the tree as one frame over `clear` and shows it.
    void present(const Node& root, Color4 clear = {0, 0, 0, 255});
    // A point in window coordinates (as mouse events give them) in canvas points, y up.
    Vec2 windowToCanvas(int x, int y) const;
    Size canvas() const;
    // The SDL id of the window, to match window events.
    std::uint32_t id() const;
    // Whether the renderer is the accelerated one.
    bool accelerated() const;
    // The device lost its textures (render targets or device reset): they are re-created.
    void onRendererReset();

    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
