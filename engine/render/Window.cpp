#include "engine/render/Window.h"

#include "engine/platform/Log.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SurfacePresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Whether a DRM render node exists; without one there is no GPU to accelerate with.
bool hasRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// The OpenGL renderer string of a hidden throw-away window; empty when GL cannot start.
std::string probeGlRenderer() {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return {};
    std::string name;
    if (SDL_GLContext ctx = SDL_GL_CreateContext(w)) {
        using GetString = const unsigned char* (*)(unsigned);
        GetString get = nullptr;
        void* proc = SDL_GL_GetProcAddress("glGetString");
        std::memcpy(&get, &proc, sizeof get);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (get)
            if (const unsigned char* s = get(kGlRenderer)) name = reinterpret_cast<const char*>(s);
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(w);
    return name;
}

bool isCpuRasteriser(std::string gl) {
    std::transform(gl.begin(), gl.end(), gl.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* n : {"llvmpipe", "softpipe", "swrast", "software"})
        if (gl.find(n) != std::string::npos) return true;
    return false;
}

// The renderer choice. TILVANE_RENDERER=software|accelerated decides outright. Otherwise the
// plain software path, unless the machine has a GPU render node and its OpenGL driver is not
// a CPU rasteriser: on Mesa's llvmpipe the accelerated path costs about three times the CPU
// and much more memory than plain software for the same frames.
bool chooseAccelerated(Log& log) {
    if (const char* env = std::getenv("TILVANE_RENDERER"); env && *env) {
        if (std::strcmp(env, "software") == 0) return false;
        if (std::strcmp(env, "accelerated") == 0) return true;
        log.error(std::string("Window: TILVANE_RENDERER must be software or accelerated, not ") + env);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return false;
    if (!hasRenderNode()) return false;
    const std::string gl = probeGlRenderer();
    if (gl.empty() || isCpuRasteriser(gl)) {
        log.info("Window: no GPU rendering (" + (gl.empty() ? std::string("no OpenGL") : gl) + "), software renderer");
        return false;
    }
    return true;
}

SDL_Renderer* createRenderer(SDL_Window* w, bool accelerated, Log& log) {
    if (accelerated) {
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))
            return r;
        log.error(std::string("Window: no accelerated renderer: ") + SDL_GetError());
    }
    // The software path drawing straight into the window's native framebuffer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
}

// Whether frames redraw only what changed: on the software path, whose window surface keeps
// its pixels between frames (an accelerated back buffer does not). TILVANE_REDRAW=whole draws
// every frame whole (to measure the difference).
bool partialRedraw(bool accelerated, Log& log) {
    if (accelerated) return false;
    const char* env = std::getenv("TILVANE_REDRAW");
    if (!env || !*env || std::strcmp(env, "partial") == 0) return true;
    if (std::strcmp(env, "whole") == 0) return false;
    log.error(std::string("Window: TILVANE_REDRAW must be partial or whole, not ") + env);
    return true;
}

// The display that holds the point, if one does.
std::optional<int> displayHolding(int x, int y) {
    const SDL_Point p{x, y};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&p, &r)) return i;
    }
    return std::nullopt;
}

// The display of the window's place, else the first one.
int displayAt(std::optional<int> x, std::optional<int> y) {
    return x && y ? displayHolding(*x, *y).value_or(0) : 0;
}

// The largest zoom, up to `zoom`, at which the frame and the window's title bar fit the usable
// area of the display; `zoom` itself when the display cannot tell.
float fittedZoom(const Window::Options& o, float zoom) {
    constexpr int kTitleBar = 40;  // room for the window manager's decoration
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(displayAt(o.x, o.y), &usable) != 0 || usable.w <= 0 || usable.h <= kTitleBar)
        return zoom;
    const float fit = std::min(static_cast<float>(usable.w) / o.frameW, static_cast<float>(usable.h - kTitleBar) / o.frameH);
    return std::max(0.1f, std::min(zoom, fit));
}

// Whether a window manager looks after the window. Only a bare X server (no window manager at
// all, as in a kiosk or a virtual display) leaves the frame extents unset; other video drivers
// manage their windows themselves.
bool hasWindowManager(SDL_Window* w) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) return true;
    return top > 0 || left > 0 || bottom > 0 || right > 0;
}

// Starts SDL's video. The engine takes key presses and never text, so the input method that
// SDL's X11 driver opens need not read the locale's compose table (about 10 ms of the launch
// in a UTF-8 locale): it is pointed at an empty one for the start only, so that programs the
// game starts later (a browser for a link) still get the user's. A compose file the user
// named is read as before.
bool initVideo() {
    const bool skipCompose = std::getenv("XCOMPOSEFILE") == nullptr;
    if (skipCompose) setenv("XCOMPOSEFILE", "/dev/null", 0);
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (skipCompose) unsetenv("XCOMPOSEFILE");
    return ok;
}

} // namespace

// Owns the SDL window and renderer; the textures go first, then the renderer, the window and
// the video subsystem reference.
struct Window::Impl {
    Options options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool accelerated = false;
    bool controllers = false;  // holds a game controller subsystem reference
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SurfacePresenter> presenter;  // the software path's cheaper updates, if any
    SDL_Rect windowed{};        // the place and size to come back to from full screen
    bool ownFullScreen = false;  // full screen made by hand (no window manager)

    FrameMapping mapping() const {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        return FrameMapping::letterboxed(options.frameW, options.frameH, ow, oh);
    }
    ~Impl() {
        presenter.reset();
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const Options& o, Log& log) {
    if (o.frameW <= 0 || o.frameH <= 0) {
        log.error("Window: bad frame size " + std::to_string(o.frameW) + "x" + std::to_string(o.frameH));
        return nullptr;
    }
    if (!initVideo()) {
        log.error(std::string("Window: no video: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();  // from here on, its destructor releases the video subsystem
    impl->options = o;
    // A place kept from an earlier run may lie on a display that is gone.
    if (o.x && o.y && !displayHolding(*o.x, *o.y)) {
        log.info("Window: " + std::to_string(*o.x) + "," + std::to_string(*o.y) + " lies on no display; centred");
        impl->options.x.reset();
        impl->options.y.reset();
    }
    const Options& placed = impl->options;
    const float zoom = o.fitDisplay ? fittedZoom(placed, o.zoom > 0 ? o.zoom : 1) : (o.zoom > 0 ? o.zoom : 1);
    const int w = std::max(1, static_cast<int>(std::lround(o.frameW * zoom)));
    const int h = std::max(1, static_cast<int>(std::lround(o.frameH * zoom)));
    const bool accelerated = chooseAccelerated(log);
    impl->window = SDL_CreateWindow(o.title.c_str(), placed.x.value_or(SDL_WINDOWPOS_CENTERED),
                                    placed.y.value_or(SDL_WINDOWPOS_CENTERED), w, h,
                                    SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        log.error(std::string("Window: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    impl->sdl = createRenderer(impl->window, accelerated, log);
    if (!impl->sdl) {
        log.error(std::string("Window: no renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->sdl, &info);
    impl->accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    log.info(std::string("Window: renderer ") + (info.name ? info.name : "?") + ", " + std::to_string(w) + "x" +
             std::to_string(h) + " points");
    impl->renderer = std::make_unique<SdlRenderer>(impl->sdl);
    impl->renderer->setPartialRedraw(partialRedraw(impl->accelerated, log));
    if (!impl->accelerated) impl->presenter = SurfacePresenter::make(impl->window);
    return std::make_unique<Window>(std::move(impl));
}

void Window::present(const Node& root, Color4 clear, const Node* under) {
    SdlRenderer& r = *impl_->renderer;
    r.setMapping(impl_->mapping());
    if (impl_->presenter) impl_->presenter->beforeDrawing();
    r.drawFrame(root, clear, under);
    if (impl_->accelerated || r.lastFrameWhole()) {
        SDL_RenderPresent(impl_->sdl);
    } else if (!r.lastDamage().empty()) {
        // The software path draws into the window's surface, which keeps its pixels: only
        // the rectangles drawn anew go to the display.
        const std::vector<SDL_Rect>& rects = r.lastDamage();
        if (!impl_->presenter || !impl_->presenter->show(rects))
            SDL_UpdateWindowSurfaceRects(impl_->window, rects.data(), static_cast<int>(rects.size()));
    }
}

void Window::openControllers(Log& log) {
    if (impl_->controllers) return;
    impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl_->controllers) log.info(std::string("Window: no game controllers: ") + SDL_GetError());
}

void Window::redrawWhole() { impl_->renderer->invalidate(); }

bool Window::lastFrameCovered() const { return impl_->renderer->lastFrameCovered(); }

std::optional<int> Window::lastFrameMovedPixels() const { return impl_->renderer->lastFrameMovedPixels(); }

bool Window::eventsWaiting() const { return !impl_->presenter || impl_->presenter->eventsWaiting(); }

Vec2 Window::windowToCanvas(int x, int y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GetRendererOutputSize(impl_->sdl, &ow, &oh);
    // The centre of the window point, in output pixels (more than one on high-DPI screens).
    const float sx = ww > 0 ? static_cast<float>(ow) / ww : 1;
    const float sy = wh > 0 ? static_cast<float>(oh) / wh : 1;
    return impl_->mapping().toCanvas({(x + 0.5f) * sx, (y + 0.5f) * sy});
}

Size Window::canvas() const { return canvasSizeFor(impl_->options.frameW, impl_->options.frameH); }
std::uint32_t Window::id() const { return SDL_GetWindowID(impl_->window); }
bool Window::accelerated() const { return impl_->accelerated; }
void Window::setIcon(const Image& icon) {
    SDL_SetWindowIcon(impl_->window, icon.impl().pixels());
    icon.impl().releasePixels();  // the window keeps a copy
}
// Full screen is asked of the window manager. Without one nobody acts on the request, while
// SDL takes the window for display-sized (a black window that a second request does not
// mend), so then the window itself is made borderless and display-sized. Either way the
// windowed place and size come back after.
void Window::setFullScreen(bool on) {
    Impl& im = *impl_;
    if (on == isFullScreen()) return;
    if (on) {
        SDL_GetWindowPosition(im.window, &im.windowed.x, &im.windowed.y);
        SDL_GetWindowSize(im.window, &im.windowed.w, &im.windowed.h);
        SDL_Rect display{};
        if (hasWindowManager(im.window) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(im.window), &display) != 0) {
            SDL_SetWindowFullscreen(im.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowBordered(im.window, SDL_FALSE);
        SDL_SetWindowPosition(im.window, display.x, display.y);
        SDL_SetWindowSize(im.window, display.w, display.h);
        im.ownFullScreen = true;
        return;
    }
    if (im.ownFullScreen) {
        SDL_SetWindowBordered(im.window, SDL_TRUE);
        im.ownFullScreen = false;
    } else {
        SDL_SetWindowFullscreen(im.window, 0);
    }
    SDL_SetWindowSize(im.window, im.windowed.w, im.windowed.h);
    SDL_SetWindowPosition(im.window, im.windowed.x, im.windowed.y);
}

bool Window::isFullScreen() const {
    return impl_->ownFullScreen || (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}
void Window::placement(int& x, int& y, int& w, int& h) const {
    SDL_GetWindowPosition(impl_->window, &x, &y);
    SDL_GetWindowSize(impl_->window, &w, &h);
}
void Window::onRendererReset() { impl_->renderer->dropTextures(); }

} // namespace engine
