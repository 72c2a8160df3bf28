// Shows the window surface's changed rectangles with plain XPutImage requests and a flush. The
// pixels travel in the request, so the surface may be drawn again at once: no shared-memory
// completion to wait for and no reply, unlike SDL's update (XShmPutImage, then XSync). Large
// updates, where copying through the socket costs more than the round trip, stay with SDL.
#include "engine/render/SurfacePresenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace engine {
namespace {

// Above this many pixels an update goes through SDL's shared memory (a full 640 x 1136 frame
// is 727 040 pixels; a play frame's falling block about 8 000).
constexpr long kMaxSocketPixels = 160'000;

long pixelsOf(const std::vector<SDL_Rect>& rects) {
    long n = 0;
    for (const SDL_Rect& r : rects) n += static_cast<long>(r.w) * r.h;
    return n;
}

class X11SurfacePresenter final : public SurfacePresenter {
public:
    X11SurfacePresenter(SDL_Window* window, Display* display, ::Window xwindow, Visual* visual, int depth)
        : window_(window), display_(display), xwindow_(xwindow), visual_(visual), depth_(depth) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc_ = XCreateGC(display_, xwindow_, GCGraphicsExposures, &values);
    }
    ~X11SurfacePresenter() override {
        dropImage();
        XFreeGC(display_, gc_);
    }
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    bool show(const std::vector<SDL_Rect>& rects) override {
        if (pixelsOf(rects) > kMaxSocketPixels || !sameXWindow()) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !imageOf(*surface)) return false;
        const SDL_Rect bounds{0, 0, surface->w, surface->h};
        for (const SDL_Rect& r : rects) {
            SDL_Rect c{};
            if (SDL_IntersectRect(&r, &bounds, &c))
                XPutImage(display_, xwindow_, gc_, image_, c.x, c.y, c.x, c.y, static_cast<unsigned>(c.w),
                          static_cast<unsigned>(c.h));
        }
        XFlush(display_);
        return true;
    }

private:
    // SDL makes the X window anew when a window changes to a renderer of another kind; this
    // path then stands aside (a request to a destroyed window ends the process).
    bool sameXWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == xwindow_;
    }
    // An image header over the surface's pixels, made again when SDL replaced the surface (the
    // window changed size); false when its pixel layout is not one X reads as it stands.
    bool imageOf(const SDL_Surface& s) {
        if (image_ && imagePixels_ == s.pixels && image_->width == s.w && image_->height == s.h &&
            image_->bytes_per_line == s.pitch)
            return true;
        dropImage();
        if (s.format->BytesPerPixel != 4) return false;
        image_ = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, static_cast<char*>(s.pixels),
                              static_cast<unsigned>(s.w), static_cast<unsigned>(s.h), 32, s.pitch);
        if (!image_) return false;
        image_->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
        imagePixels_ = s.pixels;
        if (image_->bits_per_pixel == 32) return true;
        dropImage();
        return false;
    }
    void dropImage() {
        if (!image_) return;
        image_->data = nullptr;  // the surface's pixels are SDL's
        XDestroyImage(image_);
        image_ = nullptr;
        imagePixels_ = nullptr;
    }

    SDL_Window* window_;
    Display* display_;
    ::Window xwindow_;
    Visual* visual_;
    int depth_;
    GC gc_{};
    XImage* image_ = nullptr;
    const void* imagePixels_ = nullptr;
};

} // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::make(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return nullptr;
    return std::make_unique<X11SurfacePresenter>(window, info.info.x11.display, info.info.x11.window,
                                                 attributes.visual, attributes.depth);
}

} // namespace engine
