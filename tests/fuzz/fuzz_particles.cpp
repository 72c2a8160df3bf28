// Fuzz target: particle description files. Any input must give a description or an error
// that says why, never a crash or a hang; descriptions that parse are run as an emitter for a
// while and drawn, so the emitter sees fuzzed values too.
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ParticleDescription.h"
#include "engine/ui/ParticleEmitter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
// Draws nothing; the emitter's drawing code runs all the same.
class NullRenderer : public engine::Renderer {
public:
    void fillRect(const engine::Affine&, engine::Size, engine::Color4) override {}
    void drawImage(const engine::Image&, const engine::Affine&, engine::Size, engine::Color3, std::uint8_t) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto description = engine::parseParticleDescription(text, error);
    if (!description) {
        if (error.empty()) __builtin_trap();  // a failure must say why
        return 0;
    }
    engine::Scene scene({640, 1136});
    auto* emitter = scene.addChild(std::make_unique<engine::ParticleEmitter>(*description, 7));
    NullRenderer renderer;
    for (int i = 0; i < 120; ++i) {
        emitter->step(1.0f / 30);
        if (i % 30 == 0) engine::drawTree(scene, renderer);
    }
    return 0;
}
