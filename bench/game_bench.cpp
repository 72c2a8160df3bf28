// Game benchmarks on the game screen of a real MyApp (headless, 640 x 1136 frame): a full
// board of 96 blocks (about a sixth of them wild with their tint cycle, a sixth bombs
// blinking), one of them the falling block in the spawn row, in a fall slow enough never to
// end during the run, with the preview and the column highlight.
//
//   BM_GameStep          one frame of the app: MyApp::frame(1/60)
//   BM_GameRender        a full off-screen redraw of the running scene (no copy-out)
//   BM_GameSaveFrame     MyApp::saveFrame(): the redraw written as a PNG (the share picture)
//   BM_GameSdlReference  the same primitives drawn by direct SDL calls on the same kind of
//                        software surface renderer
//
// The figure that counts is render / reference, taken in one run:
//   game_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "GameHarness.h"

#include "board/FightLy.h"

#include "engine/core/ColorRect.h"
#include "engine/render/OffscreenCapture.h"

#include "SdlReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrameW = 640, kFrameH = 1136;
constexpr engine::Color4 kClear{0, 0, 0, 255};

// The game screen alone on show, its board full, its falling block in the spawn row.
struct BenchGame {
    GameHarness h;
    FightLy* game = nullptr;

    BenchGame() {
        h.step(1.0);  // past the start-up switch to the main menu
        game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
        for (const auto& [key, layer] : h.ui().layers()) layer->setVisible(layer == game);
        FightLy& g = *game;
        g.sizeBoard();
        g.pickPalette();
        g.emptyModel();
        // Kinds 1 to 6 in a pattern: colours, wild (5) and bomb (6) blocks.
        auto kindAt = [](int r, int c) { return (r * 7 + c * 3) % 6 + 1; };
        const int spawnCol = 3;
        for (int r = 1; r <= g.MAX_ROW - 2; ++r)
            for (int c = 1; c <= FightLy::MAX_COL; ++c) g.createNode(kindAt(r, c), r, c);
        if (!g._bgNode) {
            auto bg = std::make_unique<engine::ColorRect>(engine::Color4{255, 255, 255, 15},
                                                          engine::Size{static_cast<float>(g.NODE_WIDTH), 1136});
            bg->setAnchor({0, 0});
            g._bgNode = g.uiNode->addChild(std::move(bg), 1);
        }
        g.fixtureNext(1, spawnCol);
        g.appear();
        g._speedY = 1e-6f;  // the fall that starts at the end of the spawn lasts for days
        h.step(0.5);
        // The rows above, filled once the block is spawned (a spawn would end the game now).
        for (int r = g.MAX_ROW - 1; r <= g.MAX_ROW; ++r)
            for (int c = 1; c <= FightLy::MAX_COL; ++c)
                if (g.cell(r, c).val == 0) g.createNode(kindAt(r, c), r, c);
        g.showBG(g.getX(spawnCol + 1));
        h.step(0.5);
    }

    int blockCount() const {
        int n = 0;
        for (int tag = 1; tag <= game->MAX_ROW * FightLy::MAX_COL; ++tag) n += game->blockNode(tag) != nullptr;
        return n;
    }
    // Running actions on the blocks: the wild and bomb animations and the fall.
    std::size_t blockActions() const {
        std::size_t n = 0;
        for (int tag = 1; tag <= game->MAX_ROW * FightLy::MAX_COL; ++tag)
            if (engine::Node* node = game->blockNode(tag)) n += node->runningActionCount();
        return n;
    }
};

void counters(benchmark::State& state, const BenchGame& b) {
    state.counters["blocks"] = b.blockCount();
    state.counters["actions"] = static_cast<double>(b.blockActions());
    state.counters["falling"] = b.game->_curNode != nullptr;
}

void BM_GameStep(benchmark::State& state) {
    BenchGame b;
    for (auto _ : state) b.h.frame();
    counters(state, b);
}
BENCHMARK(BM_GameStep);

void BM_GameRender(benchmark::State& state) {
    BenchGame b;
    engine::OffscreenCapture capture(kFrameW, kFrameH);
    if (!capture.ok()) {
        state.SkipWithError("no off-screen renderer");
        return;
    }
    engine::Scene* scene = b.h.app().director().runningScene();
    for (auto _ : state) capture.render(*scene, kClear);
    counters(state, b);
}
BENCHMARK(BM_GameRender)->Unit(benchmark::kMicrosecond);

void BM_GameSaveFrame(benchmark::State& state) {
    BenchGame b;
    const std::string path = b.h.dataDir() + "/frame.png";
    for (auto _ : state) benchmark::DoNotOptimize(b.h.app().saveFrame(path));
    counters(state, b);
}
BENCHMARK(BM_GameSaveFrame)->Unit(benchmark::kMicrosecond);

// The reference: the game scene's SDL calls, recorded once and replayed directly.
void BM_GameSdlReference(benchmark::State& state) {
    BenchGame b;
    SdlReference ref(kFrameW, kFrameH);
    if (!ref.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    ref.record(*b.h.app().director().runningScene(), kClear, SdlReference::Hidden::Skip);
    for (auto _ : state) ref.replay();
    state.counters["calls"] = static_cast<double>(ref.calls());
    counters(state, b);
}
BENCHMARK(BM_GameSdlReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
