// Engine benchmarks on a scene like a busy game screen (640 x 1136 frame): 96 solid cells,
// 10 alpha-blended 256 x 256 sprites, 3 labels and 20 running actions.
//
//   BM_SceneStep              one Director::step(1/60)
//   BM_SceneRenderOffscreen   a full off-screen redraw: clear, drawTree, flush (no present)
//   BM_SdlReferenceOffscreen  the same rectangles and textures drawn by direct SDL calls on
//                             the same kind of software surface renderer (ARGB8888 surface
//                             and textures, as the off-screen capture uses)
//
// The figure that counts is render / reference, taken in one run:
//   engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "engine/core/Actions.h"
#include "engine/core/ColorRect.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"

#include "SdlReference.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kFrameW = 640, kFrameH = 1136;
constexpr Color4 kClear{20, 24, 32, 255};

// A 256 x 256 sprite as game pictures are: an opaque disc with an 8-pixel soft rim on a
// transparent square.
std::shared_ptr<Image> discImage() {
    auto img = Image::blank(256, 256);
    SDL_Surface* s = img->impl().surface;
    for (int y = 0; y < 256; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(x - 127.5f, y - 127.5f);
            const float a = std::clamp((128 - d) / 8, 0.0f, 1.0f);
            std::uint8_t* p = row + x * 4;
            p[0] = static_cast<std::uint8_t>(255 - x / 2);
            p[1] = static_cast<std::uint8_t>(128 + y / 2);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    }
    return img;
}

ActionPtr pingPong(IntervalPtr there, IntervalPtr back) {
    return repeatForever(sequence(std::move(there), std::move(back)));
}

// The scene, stepped half a second into its actions so that rotations and fades are under way.
struct BenchScene {
    Director director;
    Scene* scene = nullptr;
    Log log;
    std::shared_ptr<Image> disc = discImage();

    BenchScene() {
        log.setEcho(false);
        scene = director.runScene(std::make_unique<Scene>(canvasSizeFor(kFrameW, kFrameH)));
        const Color4 palette[4] = {{230, 60, 60, 255}, {60, 200, 90, 255}, {70, 110, 230, 255}, {240, 200, 40, 255}};
        std::vector<Node*> cells;
        for (int row = 0; row < 16; ++row) {
            for (int col = 0; col < 6; ++col) {
                auto* c = scene->addChild(std::make_unique<ColorRect>(palette[(row * 7 + col * 3) % 4], Size{96, 58}));
                c->setAnchor({0.5f, 0.5f});
                c->setPosition({70 + col * 100.0f, 140 + row * 62.0f});
                cells.push_back(c);
            }
        }
        std::vector<Node*> sprites;
        for (int i = 0; i < 10; ++i) {
            auto* s = scene->addChild(std::make_unique<Sprite>(disc), 10);
            s->setPosition({static_cast<float>((i * 131) % 440), static_cast<float>(60 + i * 95)});
            sprites.push_back(s);
        }
        const auto font = Font::open("Arial", 40, log);
        const char* texts[3] = {"Score 12345", "Level 7", "Tilvane"};
        for (int i = 0; i < 3; ++i) {
            auto* l = scene->addChild(std::make_unique<Label>(font, texts[i]), 20);
            l->setPosition({320, 1080 - i * 50.0f});
            l->setColor({255, 255, 255});
        }
        for (int i = 0; i < 8; ++i) cells[i * 11]->runAction(pingPong(moveBy(1, {12, 0}), moveBy(1, {-12, 0})));
        for (int i = 0; i < 4; ++i)
            cells[i * 13 + 5]->runAction(pingPong(tintTo(1, {255, 255, 255}), tintTo(1, {90, 90, 90})));
        for (int i = 0; i < 4; ++i) cells[i * 17 + 3]->runAction(repeatForever(rotateBy(4, 360)));
        for (int i = 0; i < 2; ++i) sprites[i * 3]->runAction(pingPong(fadeTo(1, 120), fadeTo(1, 255)));
        for (int i = 0; i < 2; ++i) sprites[i * 3 + 1]->runAction(pingPong(moveBy(1, {0, 30}), moveBy(1, {0, -30})));
        for (int i = 0; i < 30; ++i) director.step(1.0f / 60);
    }
};

void BM_SceneStep(benchmark::State& state) {
    BenchScene b;
    for (auto _ : state) b.director.step(1.0f / 60);
}
BENCHMARK(BM_SceneStep);

void BM_SceneRenderOffscreen(benchmark::State& state) {
    BenchScene b;
    OffscreenCapture capture(kFrameW, kFrameH);
    if (!capture.ok()) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    for (auto _ : state) capture.render(*b.scene, kClear);
}
BENCHMARK(BM_SceneRenderOffscreen)->Unit(benchmark::kMicrosecond);

// The reference: the same tree's SDL calls, recorded once and replayed directly.
void BM_SdlReferenceOffscreen(benchmark::State& state) {
    BenchScene b;
    SdlReference ref(kFrameW, kFrameH);
    if (!ref.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    ref.record(*b.scene, kClear, SdlReference::Hidden::Skip);
    for (auto _ : state) ref.replay();
    state.counters["calls"] = static_cast<double>(ref.calls());
}
BENCHMARK(BM_SdlReferenceOffscreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
