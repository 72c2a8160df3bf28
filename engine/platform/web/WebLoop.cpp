#include "engine/platform/web/WebLoop.h"

#include "engine/core/Director.h"
#include "engine/input/SdlKeys.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/desktop/DesktopLoop.h"  // FrameSteps: the same bounded steps
#include "engine/render/Window.h"

#include <SDL.h>
#include <emscripten.h>

namespace engine {

WebLoop::WebLoop(Window& window, Director& director, TouchDispatcher& touches, AppServices& app)
    : window_(window), director_(director), app_(app),
      mouse_(window, director, touches, [this](const std::function<void()>& fn) { call(fn); }) {}

void WebLoop::start() {
    lastMs_ = emscripten_get_now();
    // 0 frames a second: on requestAnimationFrame. Returns at once (no simulated infinite loop).
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebLoop*>(self)->frame(); }, this, 0, 0);
}

void WebLoop::frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    const double now = emscripten_get_now();
    const double elapsed = (now - lastMs_) / 1000.0;
    lastMs_ = now;
    if (hidden_) return;
    const FrameSteps steps = FrameSteps::split(elapsed);
    for (int i = 0; i < steps.count; ++i) call([&] { director_.step(steps.dt[i]); });
    if (frameHook_) call(frameHook_);
    Scene* scene = director_.runningScene();
    if (!scene || !scene->isDirty()) return;
    window_.present(*scene, clear_);
    scene->clearDirty();
}

void WebLoop::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        mouse_.cancel();
        call([&] { app_.notifyBackground(); });
        return;
    }
    lastMs_ = emscripten_get_now();  // no catch-up of the hidden time
    call([&] { app_.notifyForeground(); });
    markSceneDirty();
}

void WebLoop::handle(const SDL_Event& e) {
    if (mouse_.handle(e)) return;
    switch (e.type) {
    case SDL_KEYDOWN:
        key(e);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mouse_.cancel();
        else markSceneDirty();  // resized, rotated, shown: draw again
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:  // the WebGL context was lost and restored
        window_.onRendererReset();
        markSceneDirty();
        break;
    default:
        break;
    }
}

// Full screen is the page's (the browser grants it only inside its own input handlers), so
// F11 is delivered to the game and left to the browser.
void WebLoop::key(const SDL_Event& e) {
    const std::optional<Key> k = keyOfSdlKeycode(e.key.keysym.sym);
    if (!k || !keySink_) return;
    const KeyEvent ev{*k, e.key.repeat != 0};
    call([&] { keySink_(ev); });
}

void WebLoop::markSceneDirty() {
    if (Scene* scene = director_.runningScene()) scene->markDirty();
}

} // namespace engine
