// The X11 presenter against a real X server (a private Xvfb): what the window shows after its
// updates must be what the surface holds, through rectangles at the edges, a window that
// changed size, and the whole frame.
// gtest first: Xlib's macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "engine/render/SurfacePresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// An Xvfb of the test's own, on the display number it picks itself; none when it cannot start.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x960x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char line[16] = {};
        const ssize_t n = pid_ > 0 ? read(fds[0], line, sizeof line - 1) : -1;
        close(fds[0]);
        if (n > 0) display_ = ":" + std::string(line, static_cast<size_t>(n - (line[n - 1] == '\n')));
    }
    ~PrivateXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// SDL's video on the private server, for one test.
class X11Presenter : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no Xvfb to run an X server";
        setenv("DISPLAY", server_.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the surface in X's memory, as the window asks
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 200, 300, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        presenter_ = SurfacePresenter::make(window_);
        ASSERT_NE(presenter_, nullptr);
    }
    void TearDown() override {
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Surface* surface() { return SDL_GetWindowSurface(window_); }
    void fill(SDL_Rect r, Uint32 rgb) { SDL_FillRect(surface(), &r, rgb); }
    // The first pixel where the window's contents differ from the surface, or "" when none.
    std::string firstDifference() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(window_, &info);
        Display* d = info.info.x11.display;
        XSync(d, False);  // the updates are handled before the read
        SDL_Surface* s = surface();
        XImage* shown = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(s->w),
                                  static_cast<unsigned>(s->h), AllPlanes, ZPixmap);
        if (!shown) return "no image of the window";
        std::string where;
        for (int y = 0; y < s->h && where.empty(); ++y)
            for (int x = 0; x < s->w && where.empty(); ++x) {
                const Uint32 want = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
                const Uint32 got = static_cast<Uint32>(XGetPixel(shown, x, y)) & 0xFFFFFF;
                if (want != got) where = std::to_string(x) + "," + std::to_string(y);
            }
        XDestroyImage(shown);
        return where;
    }

    static PrivateXServer server_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SurfacePresenter> presenter_;
};
PrivateXServer X11Presenter::server_;

TEST_F(X11Presenter, TheWindowShowsTheSurfaceAfterUpdatesOfChangedRectangles) {
    fill({0, 0, 200, 300}, 0x203040);
    ASSERT_EQ(SDL_UpdateWindowSurface(window_), 0);
    // Rectangles inside, on the edges and partly outside (clipped), as the renderer's damage
    // may reach past a window that shrank.
    const std::vector<SDL_Rect> steps[] = {
        {{10, 20, 30, 40}},
        {{0, 0, 200, 1}, {199, 0, 1, 300}},
        {{150, 250, 100, 100}, {-20, 100, 40, 10}},
    };
    Uint32 colour = 0x808000;
    for (const auto& rects : steps) {
        for (const SDL_Rect& r : rects) fill(r, colour += 0x000F11);
        ASSERT_TRUE(presenter_->show(rects));
        EXPECT_EQ(firstDifference(), "");
    }
}

TEST_F(X11Presenter, AWindowThatChangedSizeIsShownFromItsNewSurface) {
    SDL_SetWindowSize(window_, 120, 180);
    SDL_PumpEvents();
    fill({0, 0, 120, 180}, 0x102030);
    ASSERT_EQ(SDL_UpdateWindowSurface(window_), 0);
    ASSERT_EQ(surface()->w, 120);
    fill({100, 160, 20, 20}, 0xF0E0D0);
    ASSERT_TRUE(presenter_->show({{100, 160, 20, 20}}));
    EXPECT_EQ(firstDifference(), "");
}

// The rectangles are put from SDL's own frame: the whole of it as well, and what is drawn after
// the server was waited for shows as drawn.
TEST_F(X11Presenter, TheWholeFrameIsShownAndDrawingAfterTheWaitShowsAsDrawn) {
    SDL_SetWindowSize(window_, 600, 900);
    SDL_PumpEvents();
    fill({0, 0, 600, 900}, 0x304050);
    ASSERT_TRUE(presenter_->show({{0, 0, 600, 900}}));
    for (int frame = 0; frame < 5; ++frame) {
        presenter_->beforeDrawing();
        fill({frame * 50, frame * 70, 120, 90}, 0x102000u + static_cast<Uint32>(frame) * 0x203);
        ASSERT_TRUE(presenter_->show({{frame * 50, frame * 70, 120, 90}}));
    }
    EXPECT_EQ(firstDifference(), "");
}

// The loop pumps SDL's events only when the window system has any: the presenter's own notes
// of puts done are none, anything else sent to the window is.
TEST_F(X11Presenter, OnlyTheWindowSystemsOwnEventsAreWaiting) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window_, &info);
    Display* d = info.info.x11.display;
    for (int i = 0; i < 100 && presenter_->eventsWaiting(); ++i) SDL_PumpEvents();  // the window's mapping
    ASSERT_FALSE(presenter_->eventsWaiting());
    for (int frame = 0; frame < 3; ++frame) {
        fill({10, 10 + frame, 20, 20}, 0x405060);
        ASSERT_TRUE(presenter_->show({{10, 10 + frame, 20, 20}}));
        XSync(d, False);  // the server has handled the put and sent its completion
        EXPECT_FALSE(presenter_->eventsWaiting()) << "frame " << frame;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = info.info.x11.window;
    message.xclient.format = 32;
    XSendEvent(d, info.info.x11.window, False, NoEventMask, &message);
    XSync(d, False);
    EXPECT_TRUE(presenter_->eventsWaiting());
    EXPECT_EQ(firstDifference(), "");
}

} // namespace
