// Fuzz target: layout files. Any input must give either a widget tree or one error line,
// never a crash, a hang or a leak; trees that build are also played through each of their
// animations and touched, so the timeline and widget code see fuzzed data too.
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TimelineAction.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log log;
    log.setEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Layout layout = engine::parseLayout(text, "fuzz.json", {640, 1136}, nullptr, log);
    if (!layout.ok()) {
        if (layout.error.empty()) __builtin_trap();  // a failure must say why
        return 0;
    }
    engine::Scene scene({640, 1136});
    engine::Widget* root = scene.addChild(std::move(layout.root));
    for (auto& [name, timeline] : layout.animations) {
        auto shared = std::make_shared<const engine::Timeline>(std::move(timeline));
        root->runAction(std::make_unique<engine::TimelineAction>(shared, nullptr, &log, name));
    }
    engine::TouchDispatcher touches;
    using Phase = engine::TouchEvent::Phase;
    touches.dispatch(scene, Phase::Began, 0, {320, 568});
    for (int i = 0; i < 8; ++i) {
        scene.stepActions(0.25f);
        touches.dispatch(scene, Phase::Moved, 0, {320.0f - 40.0f * static_cast<float>(i), 568});
    }
    touches.dispatch(scene, Phase::Ended, 0, {0, 568});
    scene.stepActions(1000.0f);
    scene.releaseDeferred();
    return 0;
}
