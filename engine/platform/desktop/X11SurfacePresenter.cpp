// Shows the window surface's changed rectangles straight from SDL's own shared-memory frame,
// without a round trip. SDL's update puts its shared image and then waits for the server
// (XSync) every frame. Sending the pixels in the request instead (XPutImage) needs no wait
// but costs as much again in the socket, and copying them into a segment of our own costs a
// copy and that segment's pages. Here the server is given SDL's segment a second time, under
// an attachment of our own, and the rectangles are put from it with a completion event; Xlib
// notes the event's sequence number when it reads it, so the next frame knows whether the
// server is done reading the frame before it is drawn into again, and waits for the server
// only when it is not (rare: a frame is drawn a frame time later). A surface outside shared
// memory, and a display that refuses the attachment, stay with SDL's update.
#include "engine/render/SurfacePresenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

// Xlib's hand-over of its request buffer to the connection, from Xlibint.h (the interface Xlib's
// extensions are written on; the header itself defines min and max as macros).
extern "C" void _XSend(Display* display, const char* data, long size);

namespace engine {
namespace {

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

// The System V shared-memory segment mapped at `address`, as /proc/self/maps shows it (such a
// mapping is named /SYSV<key> and its inode is the segment's id): the id and where it starts.
struct MappedSegment {
    int shmid = -1;
    char* start = nullptr;
};
MappedSegment segmentHolding(const void* address) {
    MappedSegment found;
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return found;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        std::uintptr_t from = 0, to = 0, offset = 0;
        unsigned long inode = 0;
        char name[256] = "";
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %" SCNxPTR " %*s %lu %255s", &from, &to, &offset, &inode,
                        name) < 4)
            continue;
        if (at < from || at >= to) continue;
        if (offset == 0 && std::strncmp(name, "/SYSV", 5) == 0) found = {static_cast<int>(inode), reinterpret_cast<char*>(from)};
        break;
    }
    std::fclose(maps);
    return found;
}

// SDL's frame, attached to the display under our own id, and an image of the whole surface
// in it; unusable when the surface is not in shared memory or the server refuses it.
class FrameAttachment {
public:
    FrameAttachment(Display* d, Visual* visual, int depth, const SDL_Surface& surface) : display_(d) {
        const MappedSegment segment = segmentHolding(surface.pixels);
        if (segment.shmid < 0) return;
        info_.shmid = segment.shmid;
        info_.shmaddr = segment.start;
        info_.readOnly = True;
        if (!(attached_ = attach(d, info_))) return;
        image_ = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, static_cast<char*>(surface.pixels),
                                 &info_, static_cast<unsigned>(surface.w), static_cast<unsigned>(surface.h));
        if (image_ && (image_->bytes_per_line != surface.pitch || image_->bits_per_pixel != 32)) dropImage();
    }
    ~FrameAttachment() {
        dropImage();
        if (attached_) XShmDetach(display_, &info_);
    }
    FrameAttachment(const FrameAttachment&) = delete;
    FrameAttachment& operator=(const FrameAttachment&) = delete;

    // The whole surface as an image in the segment; null when unusable.
    XImage* image() const { return image_; }

private:
    void dropImage() {
        if (!image_) return;
        image_->data = nullptr;  // SDL's pixels, not Xlib's to free
        XDestroyImage(image_);
        image_ = nullptr;
    }

    Display* display_;
    XShmSegmentInfo info_{};
    bool attached_ = false;
    XImage* image_ = nullptr;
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
        waitUntilServerIsDone();
        frame_.reset();
        XFreeGC(display_, gc_);
    }
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    void beforeDrawing() override { waitUntilServerIsDone(); }

    bool show(const std::vector<SDL_Rect>& rects) override {
        if (!sameXWindow()) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !frameFor(*surface)) return false;
        const SDL_Rect bounds{0, 0, surface->w, surface->h};
        for (const SDL_Rect& r : rects) {
            SDL_Rect c{};
            if (!SDL_IntersectRect(&r, &bounds, &c)) continue;
            lastPut_ = NextRequest(display_);
            XShmPutImage(display_, xwindow_, gc_, frame_->image(), c.x, c.y, c.x, c.y, static_cast<unsigned>(c.w),
                         static_cast<unsigned>(c.h), True);
        }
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
    // The attachment of the surface's frame, made anew when SDL made a new one (the window
    // changed size); a surface found unusable is not looked at again.
    bool frameFor(const SDL_Surface& surface) {
        if (surface.pixels != framePixels_ || surface.w != frameW_ || surface.h != frameH_) {
            waitUntilServerIsDone();
            frame_ = std::make_unique<FrameAttachment>(display_, visual_, depth_, surface);
            framePixels_ = surface.pixels;
            frameW_ = surface.w;
            frameH_ = surface.h;
            lastPut_ = 0;
        }
        return frame_->image() != nullptr;
    }
    // The server reads the frame when it handles a put, not when the put is sent.
    void waitUntilServerIsDone() {
        if (lastPut_ != 0 && XLastKnownRequestProcessed(display_) < lastPut_) XSync(display_, False);
    }

    SDL_Window* window_;
    Display* display_;
    ::Window xwindow_;
    Visual* visual_;
    int depth_;
    GC gc_{};
    int completionType_ = XShmGetEventBase(display_) + ShmCompletion;
    std::unique_ptr<FrameAttachment> frame_;
    const void* framePixels_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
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
