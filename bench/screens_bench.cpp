// Screen benchmarks on a real headless MyApp (640 x 1136 frame, fixed seed), one group a screen:
//
//   BM_Menu_*      the main menu, 2 s after start-up, its idle animation running (the step
//                  plays it again whenever it ends); BM_MenuStill_Step: after it has ended
//   BM_Play_*      a game in mid-play: a full board of 14 rows (wild and bomb blocks among
//                  them, with their animations), a falling block that lands and clears a group
//                  of three; the render is frozen 0.15 s after the landing, the cleared blocks
//                  in flight
//   BM_Overlay_*   the promotion overlay (a 560 x 840 picture and its buttons) over the paused
//                  main menu
//   BM_Paused_Step a game on its pause panel
//
//   *_Step       one frame of the app, MyApp::frame(1/60) (for play: every frame of the whole
//                cycle from the spawn over the landing and the clear to the next spawn);
//                counter redraws_per_s: how often that frame left the scene needing a redraw
//   BM_Play_PartialRender  every frame of play cycles drawn only where it changed (as the
//                window's software path draws), beside the same frame drawn whole;
//                counters whole_us, ratio (partial / whole), pixels_share (of the frame)
//   *_Render     a full off-screen redraw of the running scene (OffscreenCapture::render);
//                beside it in the same iterations, counters: floor_us, the same frame replayed
//                as plain SDL calls (SdlReference), its floor; naive_us, that replay with the
//                draws hidden under an opaque full-frame fill kept; ratio = render / floor
//   BM_Layout/<file>      LayoutLoader::load of a screen's layout, images already cached
//   BM_LayoutCold/<file>  the same with fresh caches: every image decoded, every font opened
//   BM_Chain_Resolution   one whole landing resolution on a three-pass chain fixture, from the
//                         frame of the landing to the next spawn; counters: frames and sim_s
//                         (simulated seconds) of the cycle, score, worst_frame_us (its heaviest
//                         frame, the same frame of every cycle, on average)
//
// The figures that count are the ratios render / floor, taken side by side:
//   screens_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// For exact instruction counts under callgrind, `screens_bench --count SCREEN` (menu, play or
// overlay) renders the frame kCountFrames times in countRender(), replays it as often in
// countReplay() and countNaive(), nothing else in between (scripts/bench runs it under
// callgrind with --collect-atstart=no --toggle-collect='*countAll*' and a dump after each).
#include "GameHarness.h"
#include "SdlReference.h"

#include "board/FightLy.h"
#include "promotion/HTTP.h"

#include "engine/render/Image.h"
#include "engine/render/ImageImpl.h"
#include "engine/render/OffscreenCapture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/LayoutLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrameW = 640, kFrameH = 1136;
constexpr engine::Color4 kClear{0, 0, 0, 255};
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kCountFrames = 20;

using Rows = std::vector<std::vector<int>>;

// A harness whose log neither echoes nor grows over a long run.
struct Screen {
    GameHarness h;
    Screen() { h.log().setCapture(false); }
    engine::Scene& scene() { return *h.app().director().runningScene(); }
    // One frame; answers whether it left something to redraw.
    bool frame() {
        h.frame();
        engine::Scene& s = scene();
        const bool dirty = s.isDirty();
        s.clearDirty();
        return dirty;
    }
};

// The main menu after the start-up switch, its idle animation running.
struct MenuScreen : Screen {
    BaseLayer* menu = nullptr;
    MenuScreen() {
        h.step(2.0);
        menu = h.ui().getLayer(UIManager::uiName::UI_MAIN);
    }
    bool idleRunning() const { return menu && menu->action != 0 && menu->uiNode->isActionRunning(menu->action); }
    // Plays the idle animation again from its start.
    void restartIdle() {
        menu->stopIdle();
        menu->daijiUIAction(UIManager::uiName::UI_MAIN);
    }
};

// The main menu once its idle animation has ended: nothing moves.
struct StillMenuScreen : Screen {
    bool ok = false;
    StillMenuScreen() {
        h.step(10.0);
        BaseLayer* menu = h.ui().getLayer(UIManager::uiName::UI_MAIN);
        ok = menu && !menu->uiNode->isActionRunning(menu->action);
    }
};

// The game screen with rising rows off, so only the fixtures change the board.
struct GameScreen : Screen {
    FightLy* game = nullptr;
    GameScreen() {
        h.ui().replaceLayer(UIManager::uiName::UI_GAME);
        h.step(1.0);
        game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
        if (game) h.app().director().scheduler().cancel(game->_handlerGrowUp);
    }
    // The landings so far (their sound), counted over the sounds added since the last call.
    std::size_t landings() {
        const auto& all = h.app().audio().effectsPlayed();
        for (; soundsSeen_ < all.size(); ++soundsSeen_) landings_ += all[soundsSeen_] == "down.mp4";
        return landings_;
    }
    // The board and the next spawn; the block spawns at once.
    void load(const Rows& rows, int kind, int col) {
        game->fixtureNext(kind, col);
        game->fixtureBoard(rows);
    }
    int flyingBlocks() const {
        int n = 0;
        for (const auto& c : game->uiNode->children()) n += c->tag() >= FightLy::CLEARING_TAG_OFFSET;
        return n;
    }

private:
    std::size_t soundsSeen_ = 0, landings_ = 0;
};

// Kinds 1 to 6 in a pattern (4 colours, wild 5, bomb 6) on rows 1-14; the top of columns 3
// and 4 are colour 1 with no colour 1 or wild around them, so a colour 1 block landing on
// column 3 clears exactly three.
Rows fullBoard() {
    Rows rows(14, std::vector<int>(FightLy::MAX_COL));
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < FightLy::MAX_COL; ++c) rows[r][c] = ((r + 1) * 7 + (c + 1) * 3) % 6 + 1;
    auto set = [&](int row, int col, int kind) { rows[row - 1][col - 1] = kind; };
    set(14, 3, 1);
    set(14, 4, 1);
    set(14, 2, 2);
    set(14, 5, 3);
    set(13, 3, 4);
    set(13, 4, 2);
    return rows;
}
constexpr int kFullBoardKind = 1, kFullBoardCol = 3;

// A chain of three passes after the landing of a colour 1 block on column 1 (four clears of
// three, 72 points), beside columns 4-6 filled to row 14 with blocks that never join it
// (colour 4 and bombs next to it: no search reaches past column 3).
Rows chainBoard() {
    Rows rows = {{2, 3, 2, 0, 0, 0}, {0, 1, 1, 0, 0, 0}, {0, 2, 2, 0, 0, 0}, {0, 3, 3, 0, 0, 0}, {0, 2, 2, 0, 0, 0}};
    rows.resize(14, std::vector<int>(FightLy::MAX_COL, 0));
    for (int r = 0; r < 14; ++r) {
        rows[r][3] = r % 2 ? 6 : 4;
        rows[r][4] = (r * 5 + 1) % 6 + 1;
        rows[r][5] = (r * 5 + 4) % 6 + 1;
    }
    return rows;
}
constexpr int kChainKind = 1, kChainCol = 1;
constexpr long long kChainScore = 4 * 18;

// A game in mid-play frozen 0.15 s after the landing on the full board: the three cleared
// blocks jump and turn (drawn as turned quads), the next block is spawning.
struct PlayFrozen : GameScreen {
    bool ok = false;
    PlayFrozen() {
        if (!game) return;
        const std::size_t before = landings();
        load(fullBoard(), kFullBoardKind, kFullBoardCol);
        for (int i = 0; i < 10 * 60 && landings() == before; ++i) frame();
        h.step(0.15);
        // The settle found nothing to drop and the next block has spawned; the three cleared
        // blocks are in flight.
        ok = landings() == before + 1 && flyingBlocks() == 3;
    }
};

// An opaque 560 x 840 picture in a gradient, as a promotion picture would be.
bool writePromoPicture(const std::string& path) {
    auto img = engine::Image::blank(560, 840);
    SDL_Surface* s = img->impl().surface;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t* p = row + x * 4;
            p[0] = static_cast<std::uint8_t>(40 + x * 200 / s->w);
            p[1] = static_cast<std::uint8_t>(60 + y * 180 / s->h);
            p[2] = static_cast<std::uint8_t>(160 + ((x / 40 + y / 40) % 2) * 60);
            p[3] = 255;
        }
    }
    return img->savePng(path);
}

// The promotion overlay over the main menu, its fade done and its content shown.
struct OverlayScreen : Screen {
    bool ok = false;
    OverlayScreen() {
        h.step(2.0);
        const std::string path = h.dataDir() + "promo_en.png";
        if (!writePromoPicture(path)) return;
        HTTP& http = h.app().get<HTTP>(MyApp::INSTANCE_HTTP);
        http.createImg(path);
        h.step(1.0);
        ok = http._curShowImg.get() != nullptr && http._curShowImg.get()->children().size() == 3;
    }
};

// A game on its pause panel.
struct PausedScreen : GameScreen {
    bool ok = false;
    PausedScreen() {
        if (!game) return;
        ok = h.press("Icon_Pause01");
        h.step(1.0);
        ok = ok && h.app().director().isPaused();
    }
};

void redrawCounter(benchmark::State& state, long dirty, long frames) {
    state.counters["redraws_per_s"] = frames > 0 ? 60.0 * static_cast<double>(dirty) / static_cast<double>(frames) : 0;
}

template <class S>
void stepBenchmark(benchmark::State& state) {
    S s;
    if constexpr (requires { s.ok; }) {
        if (!s.ok) {
            state.SkipWithError("the screen did not reach its state");
            return;
        }
    }
    long dirty = 0, frames = 0;
    for (auto _ : state) {
        dirty += s.frame();
        ++frames;
    }
    redrawCounter(state, dirty, frames);
}

// The render, its floor and the floor with hidden draws kept, one after the other in every
// iteration, so that the three share the machine's load of the moment; the iteration's time
// is the render's, the floors' are counters, as are the ratios of the sums.
template <class S>
void renderBenchmark(benchmark::State& state) {
    S s;
    if constexpr (requires { s.ok; }) {
        if (!s.ok) {
            state.SkipWithError("the screen did not reach its state");
            return;
        }
    }
    engine::OffscreenCapture capture(kFrameW, kFrameH);
    SdlReference floor(kFrameW, kFrameH), naive(kFrameW, kFrameH);
    if (!capture.ok() || !floor.ok() || !naive.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::Scene& scene = s.scene();
    floor.record(scene, kClear, SdlReference::Hidden::Skip);
    naive.record(scene, kClear, SdlReference::Hidden::Draw);
    // Textures are made outside the timed draws.
    capture.render(scene, kClear);
    floor.replay();
    naive.replay();
    using Clock = std::chrono::steady_clock;
    Clock::duration render{}, floorTime{}, naiveTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        capture.render(scene, kClear);
        const auto t1 = Clock::now();
        floor.replay();
        const auto t2 = Clock::now();
        naive.replay();
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        render += t1 - t0;
        floorTime += t2 - t1;
        naiveTime += t3 - t2;
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    auto us = [n](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
    state.counters["floor_us"] = us(floorTime);
    state.counters["naive_us"] = us(naiveTime);
    state.counters["ratio"] = floorTime.count() > 0 ? us(render) / us(floorTime) : 0;
    state.counters["naive_ratio"] = floorTime.count() > 0 ? us(naiveTime) / us(floorTime) : 0;
    state.counters["sdl_calls"] = static_cast<double>(floor.calls());
    state.counters["naive_sdl_calls"] = static_cast<double>(naive.calls());
}

// Every frame with the idle animation running; it is started again (not timed) when it ends.
void BM_Menu_Step(benchmark::State& state) {
    MenuScreen s;
    if (!s.idleRunning()) {
        state.SkipWithError("the menu's idle animation does not run");
        return;
    }
    long dirty = 0, frames = 0;
    for (auto _ : state) {
        dirty += s.frame();
        ++frames;
        if (!s.idleRunning()) {
            state.PauseTiming();
            s.restartIdle();
            state.ResumeTiming();
        }
    }
    redrawCounter(state, dirty, frames);
}
void BM_MenuStill_Step(benchmark::State& state) { stepBenchmark<StillMenuScreen>(state); }
void BM_Menu_Render(benchmark::State& state) { renderBenchmark<MenuScreen>(state); }
BENCHMARK(BM_Menu_Step);
BENCHMARK(BM_MenuStill_Step);
BENCHMARK(BM_Menu_Render)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole play cycles on the full board, frame by frame: spawn, fall, landing, clear, next spawn;
// the fixture is loaded again between cycles.
class PlayCycles {
public:
    explicit PlayCycles(GameScreen& s) : s_(s), before_(s.landings()) { s_.load(fullBoard(), kFullBoardKind, kFullBoardCol); }
    // One frame; answers whether it left the scene needing a redraw. `between` runs around
    // the reload at the end of a cycle (to stop a benchmark's clock).
    template <class Between>
    bool frame(Between between) {
        const bool dirty = s_.frame();
        if (s_.landings() > before_) inCycle_ = true;
        if (inCycle_ && !s_.game->_isEliminate && s_.game->_curNode) {
            between(true);
            ++cycles_;
            before_ = s_.landings();
            inCycle_ = false;
            s_.load(fullBoard(), kFullBoardKind, kFullBoardCol);
            between(false);
        }
        return dirty;
    }
    long cycles() const { return cycles_; }

private:
    GameScreen& s_;
    std::size_t before_;
    bool inCycle_ = false;
    long cycles_ = 0;
};

// Every frame of whole play cycles; reloading the fixture between cycles is not timed.
void BM_Play_Step(benchmark::State& state) {
    GameScreen s;
    if (!s.game) {
        state.SkipWithError("no game screen");
        return;
    }
    PlayCycles play(s);
    long dirty = 0, frames = 0;
    const auto untimed = [&](bool on) { on ? state.PauseTiming() : state.ResumeTiming(); };
    for (auto _ : state) {
        dirty += play.frame(untimed);
        ++frames;
    }
    redrawCounter(state, dirty, frames);
    state.counters["frames_per_cycle"] = play.cycles() > 0 ? static_cast<double>(frames) / static_cast<double>(play.cycles()) : 0;
}
void BM_Play_Render(benchmark::State& state) { renderBenchmark<PlayFrozen>(state); }
BENCHMARK(BM_Play_Step);
BENCHMARK(BM_Play_Render)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every frame of whole play cycles drawn as the window draws it, only where it changed (the
// timed part), and beside it the same frame drawn whole (counter whole_us); pixels_share: the
// part of the frame's pixels the partial redraws drew, over all frames.
void BM_Play_PartialRender(benchmark::State& state) {
    GameScreen s;
    engine::OffscreenCapture partial(640, 1136), whole(640, 1136);
    if (!s.game || !partial.ok()) {
        state.SkipWithError("no game screen or no software renderer");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    partial.setPartialRedraw(true);
    PlayCycles play(s);
    Clock::duration partialTime{}, wholeTime{};
    double pixels = 0, frames = 0;
    for (auto _ : state) {
        play.frame([](bool) {});
        const engine::Scene& scene = s.scene();
        const auto t0 = Clock::now();
        partial.render(scene, kClear);
        const auto t1 = Clock::now();
        whole.render(scene, kClear);
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        partialTime += t1 - t0;
        wholeTime += t2 - t1;
        pixels += static_cast<double>(partial.lastFramePixels());
        ++frames;
    }
    if (frames == 0) return;
    state.counters["whole_us"] = us(wholeTime) / frames;
    state.counters["ratio"] = us(wholeTime) > 0 ? us(partialTime) / us(wholeTime) : 0;
    state.counters["pixels_share"] = pixels / (frames * 640 * 1136);
}
BENCHMARK(BM_Play_PartialRender)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Overlay_Step(benchmark::State& state) { stepBenchmark<OverlayScreen>(state); }
void BM_Overlay_Render(benchmark::State& state) { renderBenchmark<OverlayScreen>(state); }
BENCHMARK(BM_Overlay_Step);
BENCHMARK(BM_Overlay_Render)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Paused_Step(benchmark::State& state) { stepBenchmark<PausedScreen>(state); }
BENCHMARK(BM_Paused_Step);

const char* const kLayouts[] = {"mainLayer.json", "gameLayer.json", "resultLayer.json"};

// Builds the layout with the app's own caches, warm from the start-up.
void BM_Layout(benchmark::State& state) {
    Screen s;
    const char* file = kLayouts[state.range(0)];
    MyApp& app = s.h.app();
    for (auto _ : state) {
        engine::Layout layout =
            engine::LayoutLoader::load(file, app.canvasSize(), app.assets(), app.files(), app.log());
        if (!layout.ok()) {
            state.SkipWithError("the layout did not load");
            break;
        }
        benchmark::DoNotOptimize(layout.root.get());
    }
    state.SetLabel(file);
}
BENCHMARK(BM_Layout)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Builds the layout with fresh caches each time: the cost of a screen's first construction.
void BM_LayoutCold(benchmark::State& state) {
    Screen s;
    const char* file = kLayouts[state.range(0)];
    MyApp& app = s.h.app();
    for (auto _ : state) {
        engine::Assets assets(app.files(), app.log());
        engine::Layout layout = engine::LayoutLoader::load(file, app.canvasSize(), assets, app.files(), app.log());
        if (!layout.ok()) {
            state.SkipWithError("the layout did not load");
            break;
        }
        benchmark::DoNotOptimize(layout.root.get());
    }
    state.SetLabel(file);
}
BENCHMARK(BM_LayoutCold)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One resolution: each frame is timed by hand, and the frames from the landing (included)
// to the next spawn add up to the iteration's time; loading the fixture, the spawn and the
// fall before the landing are left out.
void BM_Chain_Resolution(benchmark::State& state) {
    GameScreen s;
    if (!s.game) {
        state.SkipWithError("no game screen");
        return;
    }
    using Clock = std::chrono::steady_clock;
    long frames = 0;
    long long score = -1;
    std::vector<double> byFrame;  // µs spent in the n-th frame of a cycle, summed over cycles
    for (auto _ : state) {
        const long long scoreBefore = s.game->_score;
        const std::size_t before = s.landings();
        s.load(chainBoard(), kChainKind, kChainCol);
        Clock::duration spent{};
        int n = 0;
        for (int i = 0; i < 30 * 60; ++i) {
            const auto t0 = Clock::now();
            s.frame();
            const auto t1 = Clock::now();
            if (s.landings() == before) continue;
            spent += t1 - t0;
            if (byFrame.size() <= static_cast<std::size_t>(n)) byFrame.resize(static_cast<std::size_t>(n) + 1);
            byFrame[static_cast<std::size_t>(n)] += std::chrono::duration<double, std::micro>(t1 - t0).count();
            ++n;
            if (!s.game->_isEliminate && s.game->_curNode) break;
        }
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
        if (n == 0 || s.game->_isEliminate) {
            state.SkipWithError("the cycle did not end");
            break;
        }
        frames += n;
        score = s.game->_score - scoreBefore;
    }
    if (score != kChainScore) state.SkipWithError("the fixture did not resolve as a three-pass chain");
    const double perCycle = static_cast<double>(frames) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frames"] = perCycle;
    state.counters["sim_s"] = perCycle * kFrameSeconds;
    state.counters["score"] = static_cast<double>(score);
    // The cycle is the same every time, frame for frame: its heaviest frame on average.
    if (!byFrame.empty() && state.iterations() > 0)
        state.counters["worst_frame_us"] =
            *std::max_element(byFrame.begin(), byFrame.end()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Chain_Resolution)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- instruction counts (callgrind) ---

[[gnu::noinline]] void countRender(engine::OffscreenCapture& capture, const engine::Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) capture.render(scene, kClear);
}

[[gnu::noinline]] void countReplay(SdlReference& ref, int frames) {
    for (int i = 0; i < frames; ++i) ref.replay();
}

[[gnu::noinline]] void countNaive(SdlReference& ref, int frames) {
    for (int i = 0; i < frames; ++i) ref.replay();
}

// Callgrind collects inside this call only and dumps when countRender and countReplay return:
// the first dump holds the renders, the second the replays, the final one the naive replays.
[[gnu::noinline]] void countAll(engine::OffscreenCapture& capture, const engine::Scene& scene, SdlReference& ref,
                                SdlReference& naive, int frames) {
    countRender(capture, scene, frames);
    countReplay(ref, frames);
    countNaive(naive, frames);
}

template <class S>
int countScreen() {
    S s;
    if constexpr (requires { s.ok; }) {
        if (!s.ok) {
            std::fprintf(stderr, "screens_bench: the screen did not reach its state\n");
            return 1;
        }
    }
    engine::OffscreenCapture capture(kFrameW, kFrameH);
    SdlReference ref(kFrameW, kFrameH);
    if (!capture.ok() || !ref.ok()) return 1;
    ref.record(s.scene(), kClear, SdlReference::Hidden::Skip);
    SdlReference naive(kFrameW, kFrameH);
    naive.record(s.scene(), kClear, SdlReference::Hidden::Draw);
    // Warm-ups: textures and the copies of steadily scaled pictures are made outside the
    // counted calls.
    for (std::uint64_t i = 0; i < engine::SdlRenderer::kSteadyScaleFrames; ++i) capture.render(s.scene(), kClear);
    ref.replay();
    naive.replay();
    countAll(capture, s.scene(), ref, naive, kCountFrames);
    std::printf("frames %d sdl_calls %zu naive_sdl_calls %zu\n", kCountFrames, ref.calls(), naive.calls());
    return 0;
}

int countMode(const std::string& screen) {
    if (screen == "menu") return countScreen<MenuScreen>();
    if (screen == "play") return countScreen<PlayFrozen>();
    if (screen == "overlay") return countScreen<OverlayScreen>();
    std::fprintf(stderr, "screens_bench: --count needs menu, play or overlay\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--count") == 0) return countMode(argc >= 3 ? argv[2] : "");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
