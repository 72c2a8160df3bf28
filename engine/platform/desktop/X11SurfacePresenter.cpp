// Shows the window surface's changed rectangles through a shared-memory image of our own,
// without a round trip. SDL's update puts its shared image and then waits for the server
// (XSync) every frame. Sending the pixels in the request instead (XPutImage) needs no wait
// but costs as much again in the socket. Here the changed rows are copied into our image and
// put with a completion event; Xlib notes the event's sequence number when the event pump
// reads it, so the next frame knows whether the server is done with the image before
// copying into it again, and waits for the server only when it is not (rare: the pump runs a
// frame apart). Displays without the shared-memory extension, and updates of most of the
// frame, stay with SDL's update.
#include "engine/render/SurfacePresenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace engine {
namespace {

// Above this many pixels an update goes through SDL's update (a full 640 x 1136 frame is
// 727 040 pixels; a play frame's falling block about 8 000).
constexpr long kMaxCopiedPixels = 160'000;

long pixelsOf(const std::vector<SDL_Rect>& rects) {
    long n = 0;
    for (const SDL_Rect& r : rects) n += static_cast<long>(r.w) * r.h;
    return n;
}

// Set by the error handler while a segment is attached: the server may refuse it (a display
// of another machine or IPC namespace), and Xlib's default handler would end the process.
// Xlib's handlers take no context, so this one flag lives at file scope, touched only on the
// main thread between the two XSync calls of attach().
bool attachRefused = false;
int noteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

bool attach(Display* d, XShmSegmentInfo& segment) {
    XSync(d, False);
    attachRefused = false;
    const XErrorHandler previous = XSetErrorHandler(noteAttachRefused);
    const bool sent = XShmAttach(d, &segment);
    XSync(d, False);
    XSetErrorHandler(previous);
    return sent && !attachRefused;
}

// A shared-memory image of one size, attached to the display; unusable when that fails.
class SharedImage {
public:
    SharedImage(Display* d, Visual* visual, int depth, int w, int h) : display_(d) {
        image_ = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!image_ || image_->bits_per_pixel != 32) return;
        segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * h, IPC_CREAT | 0600);
        if (segment_.shmid < 0) return;
        void* at = shmat(segment_.shmid, nullptr, 0);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (at == reinterpret_cast<void*>(-1)) return;
        segment_.shmaddr = image_->data = static_cast<char*>(at);
        segment_.readOnly = True;
        attached_ = attach(d, segment_);
    }
    ~SharedImage() {
        if (attached_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);  // the server lets go before the memory does
        }
        if (segment_.shmaddr) shmdt(segment_.shmaddr);
        if (image_) {
            image_->data = nullptr;  // not Xlib's to free
            XDestroyImage(image_);
        }
    }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    bool usable() const { return attached_; }
    bool fits(const SDL_Surface& s) const { return image_->width == s.w && image_->height == s.h; }
    XImage& image() { return *image_; }

private:
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

class X11SurfacePresenter final : public SurfacePresenter {
public:
    X11SurfacePresenter(SDL_Window* window, Display* display, ::Window xwindow, Visual* visual, int depth)
        : window_(window), display_(display), xwindow_(xwindow), visual_(visual), depth_(depth) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc_ = XCreateGC(display_, xwindow_, GCGraphicsExposures, &values);
    }
    ~X11SurfacePresenter() override {
        image_.reset();
        XFreeGC(display_, gc_);
    }
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    bool show(const std::vector<SDL_Rect>& rects) override {
        if (pixelsOf(rects) > kMaxCopiedPixels || !sameXWindow()) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->BytesPerPixel != 4 || !imageFor(*surface)) return false;
        waitUntilServerIsDone();
        const SDL_Rect bounds{0, 0, surface->w, surface->h};
        for (const SDL_Rect& r : rects) {
            SDL_Rect c{};
            if (!SDL_IntersectRect(&r, &bounds, &c)) continue;
            copy(*surface, c);
            lastPut_ = NextRequest(display_);
            XShmPutImage(display_, xwindow_, gc_, &image_->image(), c.x, c.y, c.x, c.y, static_cast<unsigned>(c.w),
                         static_cast<unsigned>(c.h), True);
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
    // An image of the surface's size, made again when the window changed size.
    bool imageFor(const SDL_Surface& s) {
        if (image_ && image_->fits(s)) return true;
        image_.reset();
        lastPut_ = 0;
        image_ = std::make_unique<SharedImage>(display_, visual_, depth_, s.w, s.h);
        if (image_->usable()) return true;
        image_.reset();
        return false;
    }
    // The server reads the image when it handles a put, not when the put is sent.
    void waitUntilServerIsDone() {
        if (lastPut_ != 0 && XLastKnownRequestProcessed(display_) < lastPut_) XSync(display_, False);
    }
    void copy(const SDL_Surface& s, const SDL_Rect& r) {
        XImage& to = image_->image();
        const size_t rowBytes = static_cast<size_t>(r.w) * 4;
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(to.data + static_cast<ptrdiff_t>(y) * to.bytes_per_line + r.x * 4,
                        static_cast<const char*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch + r.x * 4, rowBytes);
    }

    SDL_Window* window_;
    Display* display_;
    ::Window xwindow_;
    Visual* visual_;
    int depth_;
    GC gc_{};
    std::unique_ptr<SharedImage> image_;
    unsigned long lastPut_ = 0;  // the sequence number of the last put
};

} // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::make(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (!XShmQueryExtension(info.info.x11.display)) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return nullptr;
    return std::make_unique<X11SurfacePresenter>(window, info.info.x11.display, info.info.x11.window,
                                                 attributes.visual, attributes.depth);
}

} // namespace engine
