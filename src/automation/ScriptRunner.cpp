#include "automation/ScriptRunner.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"
#include "automation/Dump.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

void ScriptRunner::frame() {
    const auto start = std::chrono::steady_clock::now();
    app_.frame(kFrame);
    // The virtual clock never runs ahead of the network.
    if (app_.http().outstanding() > 0)
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    int code = 0;
    for (const ScriptCommand& c : commands) {
        if (c.kind == ScriptCommand::Kind::Quit) break;
        if (!execute(c)) code = 1;
    }
    return code;
}

bool ScriptRunner::press(const ScriptCommand& c) {
    engine::Node* target = nullptr;
    UIManager& mgr = app_.uiMgr();
    if (BaseLayer* screen = mgr.getLayer(mgr.currentUIName)) target = UIManager::seekNodeByName(screen, c.text);
    if (!target) target = UIManager::seekNodeByName(app_.director().runningScene(), c.text);
    if (!target) {
        app_.log().error("script line " + std::to_string(c.line) + ": no widget named " + c.text);
        return false;
    }
    const engine::Size s = target->size();
    const engine::Vec2 p = target->convertToWorldSpace({s.width / 2, s.height / 2});
    app_.touch(engine::TouchEvent::Phase::Began, p);
    frame();
    app_.touch(engine::TouchEvent::Phase::Ended, p);
    return true;
}

bool ScriptRunner::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    using Phase = engine::TouchEvent::Phase;
    switch (c.kind) {
    case Kind::Wait:
        for (long i = std::lround(c.seconds * 60); i > 0; --i) frame();
        return true;
    case Kind::Tap:
        app_.touch(Phase::Began, {c.x, c.y});
        frame();
        app_.touch(Phase::Ended, {c.x, c.y});
        return true;
    case Kind::Down: app_.touch(Phase::Began, {c.x, c.y}); return true;
    case Kind::Move: app_.touch(Phase::Moved, {c.x, c.y}); return true;
    case Kind::Up: app_.touch(Phase::Ended, {c.x, c.y}); return true;
    case Kind::Cancel: app_.touch(Phase::Cancelled, {c.x, c.y}); return true;
    case Kind::Key: app_.key(c.key); return true;
    // The preamble was applied before the run (see main).
    case Kind::Option: case Kind::Store: return true;
    case Kind::Press: return press(c);
    case Kind::Shot: {
        const bool ok = app_.saveFrame(c.text);
        if (!ok) app_.log().error("script line " + std::to_string(c.line) + ": cannot write " + c.text);
        return ok;
    }
    case Kind::Dump: {
        std::ofstream out(c.text);
        out << dumpState(app_).dump(2) << '\n';
        out.close();  // a full disk shows only when the last bytes go out
        if (!out) app_.log().error("script line " + std::to_string(c.line) + ": cannot write " + c.text);
        return static_cast<bool>(out);
    }
    case Kind::Background: app_.services().notifyBackground(); return true;
    case Kind::Foreground: app_.services().notifyForeground(); return true;
    case Kind::Board: case Kind::Next: return applyFixture(app_, c);
    case Kind::Quit: return true;
    }
    return true;
}
