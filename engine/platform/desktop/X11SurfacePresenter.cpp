// Shows the window surface's changed rectangles through shared memory of our own, without a
// round trip. SDL's update puts its shared image and then waits for the server
// (XSync) every frame. Sending the pixels in the request instead (XPutImage) needs no wait
// but costs as much again in the socket. Here the changed rows are copied, packed, into a
// segment of our own and put with a completion event; Xlib notes the event's sequence number
// when the event pump reads it, so the next frame knows whether the server is done with the
// segment before copying into it again, and waits for the server only when it is not (rare: the pump runs a
// frame apart). Displays without the shared-memory extension, and updates of most of the
// frame, stay with SDL's update.
#include "engine/render/SurfacePresenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

// Xlib's hand-over of its request buffer to the connection, from Xlibint.h (the interface Xlib's
// extensions are written on; the header itself defines min and max as macros).
extern "C" void _XSend(Display* display, const char* data, long size);

namespace engine {
namespace {

// Above this many pixels an update goes through SDL's update, round trip and all, which
// keeps our segment small (at most 256 KB; a full 640 x 1136 frame is 727 040 pixels, the
// menu's pulsing button about 44 000, a play frame's falling block about 8 000).
constexpr long kMaxCopiedPixels = 65'536;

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

// A shared-memory segment attached to the display; unusable when that fails.
class SharedSegment {
public:
    SharedSegment(Display* d, std::size_t bytes) : display_(d), bytes_(bytes) {
        info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (info_.shmid < 0) return;
        void* at = shmat(info_.shmid, nullptr, 0);
        shmctl(info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        if (at == reinterpret_cast<void*>(-1)) return;
        info_.shmaddr = static_cast<char*>(at);
        info_.readOnly = True;
        attached_ = attach(d, info_);
    }
    ~SharedSegment() {
        if (attached_) {
            XShmDetach(display_, &info_);
            XSync(display_, False);  // the server lets go before the memory does
        }
        if (info_.shmaddr) shmdt(info_.shmaddr);
    }
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    bool usable() const { return attached_; }
    std::size_t bytes() const { return bytes_; }
    XShmSegmentInfo& info() { return info_; }

private:
    Display* display_;
    std::size_t bytes_;
    XShmSegmentInfo info_{};
    bool attached_ = false;
};

// The rectangles' rows, packed one after the other: a segment holds what one update needs,
// not a whole frame (only pages written count as the process's memory).
std::size_t bytesOf(const std::vector<SDL_Rect>& rects) { return static_cast<std::size_t>(pixelsOf(rects)) * 4; }

class X11SurfacePresenter final : public SurfacePresenter {
public:
    X11SurfacePresenter(SDL_Window* window, Display* display, ::Window xwindow, Visual* visual, int depth)
        : window_(window), display_(display), xwindow_(xwindow), visual_(visual), depth_(depth) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc_ = XCreateGC(display_, xwindow_, GCGraphicsExposures, &values);
    }
    ~X11SurfacePresenter() override {
        segment_.reset();
        XFreeGC(display_, gc_);
    }
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    bool show(const std::vector<SDL_Rect>& rects) override {
        if (pixelsOf(rects) > kMaxCopiedPixels || !sameXWindow()) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->BytesPerPixel != 4) return false;
        const SDL_Rect bounds{0, 0, surface->w, surface->h};
        std::vector<SDL_Rect> clipped;
        for (const SDL_Rect& r : rects)
            if (SDL_Rect c{}; SDL_IntersectRect(&r, &bounds, &c)) clipped.push_back(c);
        if (!segmentFor(bytesOf(clipped))) return false;
        waitUntilServerIsDone();
        std::size_t offset = 0;
        for (const SDL_Rect& c : clipped) offset += put(*surface, c, offset);
        _XSend(display_, nullptr, 0);  // XFlush would read the connection for events as well
        return true;
    }

    // Reads the connection once; completion events at the head of the queue are dropped (Xlib
    // noted their sequence numbers as it read them, which is all waitUntilServerIsDone needs).
    bool eventsWaiting() override {
        if (XEventsQueued(display_, QueuedAfterReading) == 0) return false;
        XEvent e;
        while (XEventsQueued(display_, QueuedAlready) > 0) {
            XPeekEvent(display_, &e);
            if (e.type != completionType_) return true;
            XNextEvent(display_, &e);
        }
        return false;
    }

private:
    // SDL makes the X window anew when a window changes to a renderer of another kind; this
    // path then stands aside (a request to a destroyed window ends the process).
    bool sameXWindow() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == xwindow_;
    }
    // A segment of at least `bytes`, made anew (twice as large) when the last one is too small.
    bool segmentFor(std::size_t bytes) {
        if (segment_ && segment_->bytes() >= bytes) return true;
        const std::size_t size = std::max({bytes, segment_ ? 2 * segment_->bytes() : 0, kFirstSegmentBytes});
        waitUntilServerIsDone();
        segment_.reset();
        lastPut_ = 0;
        segment_ = std::make_unique<SharedSegment>(display_, std::min(size, bytesOf({{0, 0, 1, kMaxCopiedPixels}})));
        if (segment_->usable() && segment_->bytes() >= bytes) return true;
        segment_.reset();
        return false;
    }
    // The server reads the segment when it handles a put, not when the put is sent.
    void waitUntilServerIsDone() {
        if (lastPut_ != 0 && XLastKnownRequestProcessed(display_) < lastPut_) XSync(display_, False);
    }
    // Copies the rectangle's rows to the segment at `offset` and puts them; the bytes taken.
    std::size_t put(const SDL_Surface& s, const SDL_Rect& r, std::size_t offset) {
        XShmSegmentInfo& info = segment_->info();
        XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, info.shmaddr + offset,
                                        &info, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        if (!image) return 0;
        const std::size_t taken = static_cast<std::size_t>(image->bytes_per_line) * r.h;
        for (int y = 0; y < r.h; ++y)
            std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                        static_cast<const char*>(s.pixels) + static_cast<std::ptrdiff_t>(r.y + y) * s.pitch + r.x * 4,
                        static_cast<std::size_t>(r.w) * 4);
        lastPut_ = NextRequest(display_);
        XShmPutImage(display_, xwindow_, gc_, image, 0, 0, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), True);
        image->data = nullptr;  // the segment's, not Xlib's to free
        XDestroyImage(image);
        return taken;
    }

    static constexpr std::size_t kFirstSegmentBytes = 64 * 1024;  // a play frame's falling block, twice

    SDL_Window* window_;
    Display* display_;
    ::Window xwindow_;
    Visual* visual_;
    int depth_;
    GC gc_{};
    int completionType_ = XShmGetEventBase(display_) + ShmCompletion;
    std::unique_ptr<SharedSegment> segment_;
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
    // The rows are copied as they are: X must take 4 bytes a pixel, as the surface has them.
    XShmSegmentInfo none{};
    XImage* header = XShmCreateImage(info.info.x11.display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                     ZPixmap, nullptr, &none, 1, 1);
    const bool fourBytes = header && header->bits_per_pixel == 32;
    if (header) XDestroyImage(header);
    if (!fourBytes) return nullptr;
    return std::make_unique<X11SurfacePresenter>(window, info.info.x11.display, info.info.x11.window,
                                                 attributes.visual, attributes.depth);
}

} // namespace engine
