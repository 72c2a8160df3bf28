// Game benchmarks on the game screen of a real MyApp (headless, 640 x 1136 frame): a full
// board of 96 blocks (about a sixth of them wild with their tint cycle, a sixth bombs
// blinking), one of them the falling block in the spawn row, in a fall slow enough never to
// end during the run, with the preview and the column highlight.
//
//   BM_GameStep          one frame of the app: MyApp::frame(1/60)
//   BM_GameRender        a full off-screen redraw of the running scene (no copy-out)
//   BM_GameRenderFrame   MyApp::renderFrame(): the redraw plus the RGBA copy it answers
//   BM_GameSdlReference  the same primitives drawn by direct SDL calls on the same kind of
//                        software surface renderer
//
// The figure that counts is render / reference, taken in one run:
//   game_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "GameHarness.h"

#include "app/scenes/FightLy.h"

#include "engine/core/ColorRect.h"
#include "engine/render/FrameMapping.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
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

void BM_GameRenderFrame(benchmark::State& state) {
    BenchGame b;
    for (auto _ : state) benchmark::DoNotOptimize(b.h.app().renderFrame());
    counters(state, b);
}
BENCHMARK(BM_GameRenderFrame)->Unit(benchmark::kMicrosecond);

// The reference: what drawTree asks for on the game scene, recorded once as ready-made SDL
// primitives and replayed with direct SDL calls.
struct Primitive {
    SDL_Texture* texture = nullptr;  // nullptr: a solid fill
    bool quad = false;               // a transformed quad (geometry) rather than a rect
    SDL_Rect rect{};
    SDL_Vertex v[4]{};
    engine::Color4 color;
};

class Recorder : public engine::Renderer {
public:
    Recorder(SDL_Renderer* r, std::map<const engine::Image*, SDL_Texture*>& textures) : r_(r), textures_(textures) {}
    std::vector<Primitive> prims;

    void fillRect(const engine::Affine& world, engine::Size size, engine::Color4 color) override {
        add(nullptr, world, size, color);
    }
    void drawImage(const engine::Image& image, const engine::Affine& world, engine::Size size, engine::Color3 tint,
                   std::uint8_t alpha) override {
        SDL_Texture*& t = textures_[&image];
        if (!t) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(image.impl().surface, SDL_PIXELFORMAT_ARGB8888, 0);
            t = SDL_CreateTextureFromSurface(r_, argb);
            SDL_FreeSurface(argb);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        add(t, world, size, {tint.r, tint.g, tint.b, alpha});
    }

private:
    void add(SDL_Texture* t, const engine::Affine& world, engine::Size s, engine::Color4 c) {
        const engine::Affine m = mapping_.toPixels() * world;
        Primitive p;
        p.texture = t;
        p.color = c;
        if (std::abs(m.b) < 1e-4f && std::abs(m.c) < 1e-4f) {
            p.rect = {static_cast<int>(std::lround(m.tx)), static_cast<int>(std::lround(m.ty + m.d * s.height)),
                      static_cast<int>(std::lround(m.a * s.width)), static_cast<int>(std::lround(-m.d * s.height))};
        } else {
            p.quad = true;
            const engine::Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
            const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int i = 0; i < 4; ++i) {
                const engine::Vec2 q = m.apply(corners[i]);
                p.v[i] = {{q.x, q.y}, {c.r, c.g, c.b, c.a}, uv[i]};
            }
        }
        prims.push_back(p);
    }
    SDL_Renderer* r_;
    std::map<const engine::Image*, SDL_Texture*>& textures_;
    engine::FrameMapping mapping_ = engine::FrameMapping::direct(kFrameW, kFrameH);
};

[[gnu::noinline]] void drawReference(SDL_Renderer* r, const std::vector<Primitive>& prims) {
    static constexpr int quadIdx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(r, kClear.r, kClear.g, kClear.b, kClear.a);
    SDL_RenderClear(r);
    for (const Primitive& p : prims) {
        if (p.quad) {
            SDL_RenderGeometry(r, p.texture, p.v, 4, quadIdx, 6);
        } else if (p.texture) {
            SDL_SetTextureColorMod(p.texture, p.color.r, p.color.g, p.color.b);
            SDL_SetTextureAlphaMod(p.texture, p.color.a);
            SDL_RenderCopy(r, p.texture, nullptr, &p.rect);
        } else {
            SDL_SetRenderDrawBlendMode(r, p.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, p.color.r, p.color.g, p.color.b, p.color.a);
            SDL_RenderFillRect(r, &p.rect);
        }
    }
    SDL_RenderFlush(r);
}

void BM_GameSdlReference(benchmark::State& state) {
    BenchGame b;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::map<const engine::Image*, SDL_Texture*> textures;
    Recorder rec(r, textures);
    engine::drawTree(*b.h.app().director().runningScene(), rec);
    for (auto _ : state) drawReference(r, rec.prims);
    state.counters["primitives"] = static_cast<double>(rec.prims.size());
    counters(state, b);
    for (auto& [img, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_GameSdlReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
