// The entry of the web build: the page (web/page.js) has mounted the writable folder, written
// settings.json when one is served, and passed the options of its URL as the arguments. The
// session lives on the heap for the page's whole life: main returns at once and the browser
// calls the loop on each animation frame. The page holds the session's address and calls the
// functions below with it.
#include "app/ErrorReport.h"
#include "app/MyApp.h"
#include "automation/Dump.h"
#include "automation/Options.h"
#include "screens/BaseLayer.h"
#include "screens/UIManager.h"

#include "engine/platform/web/SavedFolder.h"
#include "engine/platform/web/WebLoop.h"
#include "engine/render/Window.h"

#include <emscripten.h>

#include <cstdio>

namespace {

constexpr const char* kDataDir = "/data/";  // mounted by the page, kept in IndexedDB

struct WebSession {
    explicit WebSession(const AppOptions& options) : app(options, log), saved(std::string(kDataDir) + "store.json") {}
    engine::Log log;
    MyApp app;
    engine::SavedFolder saved;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::WebLoop> loop;
    std::string stateText;  // the last answer to the page, alive until the next call
};

AppOptions optionsOf(int argc, char** argv) {
    OptionsParse parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tilvane: %s; the page's options are left out\n", parsed.error.c_str());
        parsed = parseOptions({});
    }
    AppOptions o = parsed.options;
    o.dataDir = kDataDir;
    o.resourceRoot = "/";  // the game's files are packed at /res
    o.touchScreen = EM_ASM_INT({ return Module.touchScreen ? 1 : 0; }) != 0;
    return o;
}

bool openWindow(WebSession& s) {
    engine::Window::Options wo;
    wo.frameW = s.app.options().frameWidth;
    wo.frameH = s.app.options().frameHeight;
    s.window = engine::Window::open(wo, s.log);  // the page's CSS sizes the canvas
    if (!s.window) return false;
    s.loop = std::make_unique<engine::WebLoop>(*s.window, s.app.director(), s.app.touches(), s.app.services());
    engine::Log& log = s.log;
    s.loop->setGuard([&log](const std::function<void()>& fn) { guarded(log, fn); });
    s.loop->setFrameHook([&s] {
        s.app.collectAudio();  // the sound device, opened in run(), is taken over here
        s.app.http().poll();
        s.saved.afterFrame();
    });
    s.loop->setKeySink([&s](const engine::KeyEvent& e) { s.app.key(e); });
    return true;
}

} // namespace

extern "C" {

// The state as the dump command writes it (JSON text), for the page and its tests.
EMSCRIPTEN_KEEPALIVE const char* tilvane_state(WebSession* s) {
    guarded(s->log, [&] { s->stateText = dumpState(s->app).dump(); });
    return s->stateText.c_str();
}

// Where a widget is (searched on the current screen first, then in the whole scene), as
// JSON: its centre in canvas points (y up) and whether it and all its parents are visible;
// null when there is none.
// The page's tests touch it there.
EMSCRIPTEN_KEEPALIVE const char* tilvane_widget(WebSession* s, const char* name) {
    nlohmann::json out = nullptr;
    guarded(s->log, [&] {
        UIManager& mgr = s->app.uiMgr();
        engine::Node* target = nullptr;
        if (BaseLayer* screen = mgr.getLayer(mgr.currentUIName)) target = UIManager::seekNodeByName(screen, name);
        if (!target) target = UIManager::seekNodeByName(s->app.director().runningScene(), name);
        if (!target) return;
        const engine::Size size = target->size();
        const engine::Vec2 p = target->convertToWorldSpace({size.width / 2, size.height / 2});
        bool shown = true;
        for (const engine::Node* n = target; n; n = n->parent()) shown = shown && n->isVisible();
        out = {{"x", p.x}, {"y", p.y}, {"shown", shown}};
    });
    s->stateText = out.dump();
    return s->stateText.c_str();
}

// The page was hidden (1) or shown (0). The folder is saved when hidden, as a tab may be
// closed from there.
EMSCRIPTEN_KEEPALIVE void tilvane_set_hidden(WebSession* s, int hidden) {
    s->loop->setHidden(hidden != 0);
    if (hidden) s->saved.save();
}

} // extern "C"

int main(int argc, char** argv) {
    // Never freed: the session lasts as long as the page.
    auto* session = new WebSession(optionsOf(argc, argv));
    if (!guarded(session->log, [&] { session->app.run(); }) || !openWindow(*session)) {
        EM_ASM({ if (Module.failed) Module.failed(); });
        return 1;
    }
    session->loop->start();
    const engine::Size canvas = session->app.canvasSize();
    EM_ASM({ if (Module.started) Module.started($0, $1, $2); }, session, canvas.width, canvas.height);
    return 0;
}
