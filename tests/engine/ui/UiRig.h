#pragma once
// A test rig for the UI toolkit: a temporary resource directory on the search paths, a
// capturing log, assets, and a scene with a touch dispatcher to feed touches.
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest {

struct Rig {
    testutil::TempDir dir;
    engine::Files files{dir.path(), dir.file("writable")};
    engine::Log log;
    engine::Assets assets{files, log};
    engine::Scene scene{{640, 1136}};
    engine::TouchDispatcher touches;

    Rig() {
        log.setEcho(false);
        log.setCapture(true);
        files.addSearchPath(dir.path());
    }
    // A blank PNG of that size in the resource directory.
    void png(const std::string& name, int w, int h) {
        ASSERT_TRUE(engine::Image::blank(w, h)->savePng(dir.file(name)));
    }
    void text(const std::string& name, const std::string& content) { testutil::writeText(dir.file(name), content); }
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (const auto& l : log.captured()) n += l.starts_with("[error]");
        return n;
    }
    void touch(engine::TouchEvent::Phase phase, engine::Vec2 p, int id = 0) { touches.dispatch(scene, phase, id, p); }
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 4) {
        touch(engine::TouchEvent::Phase::Began, from);
        for (int i = 1; i <= moves; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(moves);
            touch(engine::TouchEvent::Phase::Moved, from + (to - from) * k);
        }
        touch(engine::TouchEvent::Phase::Ended, to);
    }
    void steps(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene.stepActions(dt);
    }
};

} // namespace uitest
