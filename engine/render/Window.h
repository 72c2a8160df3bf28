#pragma once
// Window: the desktop window that shows one frame of the canvas, and its renderer.
//
// The window is frame x zoom points large (high-DPI aware) and resizable; the frame is drawn
// at the window's real pixel size, letterboxed. The renderer is the plain software one unless
// a real GPU is present (see Window.cpp). Owns the SDL window, renderer and textures, and the
// video and game controller subsystem references it took.
#include "engine/core/Types.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Image;
class Log;
class Node;

class Window {
public:
    struct Options {
        std::string title = "Tilvane";
        int frameW = 640;   // the simulated device's frame, in pixels
        int frameH = 1136;
        float zoom = 1;     // window points per frame pixel
        std::optional<int> x{}, y{};  // the window's position on the desktop; centred without
        bool fitDisplay = false;  // shrink the zoom so that the window fits its display's usable area
    };
    // Opens the window; nullptr after a log line when SDL cannot.
    static std::unique_ptr<Window> open(const Options& o, Log& log);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts the game controllers (the desktop loop reads them with its events), once; after
    // a log line without them, the keyboard still plays. Apart from open() so that it may
    // wait until the first frame is shown: SDL looks through the input devices meanwhile.
    void openControllers(Log& log);
    // Draws the tree as one frame over `clear` (and over the tree `under`, when given) and
    // shows it.
    void present(const Node& root, Color4 clear = {0, 0, 0, 255}, const Node* under = nullptr);
    // The next frame is drawn and shown whole (the display lost the window's pixels, or the
    // window changed size); frames are otherwise drawn and shown where they changed, on the
    // software path.
    void redrawWhole();
    // Whether an opaque fill of the last frame covered the whole frame.
    bool lastFrameCovered() const;
    // How far the last frame's drawings moved, in window pixels, when moving was all that
    // changed (see SdlRenderer::lastFrameMovedPixels); none when anything else changed, when
    // it was drawn whole, and on the accelerated path.
    std::optional<int> lastFrameMovedPixels() const;
    // Whether the window system may have events for SDL's pump (see SurfacePresenter).
    bool eventsWaiting() const;
    // A point in window coordinates (as mouse events give them) in canvas points, y up.
    Vec2 windowToCanvas(int x, int y) const;
    Size canvas() const;
    // The SDL id of the window, to match window events.
    std::uint32_t id() const;
    // Whether the renderer is the accelerated one.
    bool accelerated() const;
    // The picture the desktop shows for the window (task bar, switcher).
    void setIcon(const Image& icon);
    // Full screen at the desktop's resolution, or back to the window.
    void setFullScreen(bool on);
    bool isFullScreen() const;
    // The window's position and size, in points.
    void placement(int& x, int& y, int& w, int& h) const;
    // The device lost its textures (render targets or device reset): they are re-created.
    void onRendererReset();

    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
