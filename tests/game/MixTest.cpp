// The mix of a seeded game: a landing that clears and starts a chain, then a bomb. The game
// runs headless to learn which sounds start on which frame; the same timeline is then played
// through the device backend on the dummy driver, in real time, with the game's music, and
// what leaves the mixer is measured: on SDL's dummy driver (one device for all) and on its disk
// driver (the effects on a device of their own, their limiter leaving room for the music).
#include "FlowFixture.h"

#include "engine/audio/AudioFactory.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Timeline = std::vector<std::pair<int, std::string>>;  // frame, effect

// Steps the game up to `frames` frames and notes every effect at the frame it started on.
void record(FlowGame& g, int frames, Timeline& into, int& frame) {
    const auto& played = g.h.app().audio().effectsPlayed();
    for (int i = 0; i < frames; ++i, ++frame) {
        const std::size_t before = played.size();
        g.h.frame();
        for (std::size_t k = before; k < played.size(); ++k) into.emplace_back(frame, played[k]);
    }
}

int count(const Timeline& t, const std::string& file) {
    int n = 0;
    for (const auto& [f, name] : t) n += name == file;
    return n;
}

class Mix : public ::testing::TestWithParam<std::string> {};

TEST_P(Mix, GameWithAChainAndABombNeverClips) {
    FlowGame g;
    Timeline timeline;
    int frame = 0;
    // A chain (loadChainBoard), then a bomb lands in the middle of a few blocks. The stacks
    // are high, so the falls are short.
    loadChainBoard(g);
    g.game->fixtureNext(6, 5);
    record(g, 6 * 60, timeline, frame);
    ASSERT_EQ(count(timeline, "delete.wav"), 6) << "a clear of three and a chain of three";
    ASSERT_EQ(count(timeline, "baoza.mp3"), 1) << "the bomb went off";
    ASSERT_EQ(g.h.app().audio().musicFile(), "bkgin02.mp3");

    ::setenv("SDL_AUDIODRIVER", GetParam().c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", (testing::TempDir() + "tilvane-mix.raw").c_str(), 1);
    engine::Log log;
    log.setEcho(false);
    log.setCapture(true);
    auto device = engine::createAudio(true, g.h.app().files(), log);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(log.contains("effects on a second device"), GetParam() == "disk");
    auto* sdl = dynamic_cast<engine::SdlAudio*>(device.get());
    ASSERT_NE(sdl, nullptr);
    sdl->playMusic("bkgin02.mp3", true);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [f, name] : timeline) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(f * 1000000LL / 60));
        sdl->playEffect(name, false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the last sounds ring out

    const auto peaks = sdl->outputPeaks();
    std::cout << "mix peak " << peaks.mixed << " of full scale, after the limiter " << peaks.limited << "\n";
    EXPECT_GT(peaks.mixed, 0.2f) << "the effects and the music were mixed";
    EXPECT_LE(peaks.limited, engine::PeakLimiter::kDefaultCeiling) << "a clipped sample";
    EXPECT_LT(peaks.mixed, 1.0f) << "the levels alone keep this game clear; the limiter is the guard";
    EXPECT_FALSE(log.contains("[error]"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Mix, ::testing::Values("dummy", "disk"));

} // namespace
