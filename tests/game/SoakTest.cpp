// Soak: seeded games played with random touches (taps, sideways and vertical swipes, now and
// then a pause) until the result screen takes over. After every landing the board model and
// the block nodes must agree, and no error may reach the error report. The default run plays
// a few games; TILVANE_SOAK_GAMES sets another number.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>

namespace {

struct Planned {
    int frame;  // frames from now
    engine::TouchEvent::Phase phase;
    engine::Vec2 point;
};

// A random gesture on the board, as touch events spread over the next frames.
std::deque<Planned> gesture(std::mt19937& rng, engine::Size canvas) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    using Phase = engine::TouchEvent::Phase;
    std::deque<Planned> plan;
    engine::Vec2 p{uniform(0, canvas.width - 1), uniform(110, canvas.height - 150)};
    plan.push_back({0, Phase::Began, p});
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    int frame = 0;
    if (kind < 5) {  // a tap
        frame += std::uniform_int_distribution<int>(1, 8)(rng);
    } else {  // a swipe: mostly sideways or mostly vertical, sometimes too small to count
        const bool sideways = kind < 8;
        const int moves = std::uniform_int_distribution<int>(2, 9)(rng);
        for (int i = 0; i < moves; ++i) {
            const float d = uniform(-45, 45);
            const float jitter = uniform(-4, 4);
            p = sideways ? engine::Vec2{p.x + d, p.y + jitter} : engine::Vec2{p.x + jitter, p.y - std::abs(d)};
            frame += std::uniform_int_distribution<int>(1, 3)(rng);
            plan.push_back({frame, Phase::Moved, p});
        }
        frame += 1;
    }
    plan.push_back({frame, Phase::Ended, p});
    return plan;
}

int soakGames() {
    if (const char* env = std::getenv("TILVANE_SOAK_GAMES")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 5;
}

} // namespace

TEST(Soak, RandomTouchesPlayGamesToTheEndWithModelAndNodesInAgreement) {
    const int games = soakGames();
    constexpr long kMaxFrames = 60L * 60 * 60;  // an hour of game time at most
    long totalFrames = 0;
    long landings = 0;
    long long bestScore = 0;
    int bestLevel = 0;
    std::map<std::string, int> errorLines;

    for (int i = 0; i < games; ++i) {
        GameHarness::Config c;
        c.seed = 1000 + static_cast<std::uint64_t>(i);
        FlowGame g(c);
        FightLy* f = g.game;
        std::mt19937 rng(static_cast<unsigned>(4242 + i));
        std::deque<Planned> plan;
        std::size_t heard = g.h.app().audio().effectsPlayed().size();
        long frames = 0;
        while (g.h.ui().currentUIName != UIManager::uiName::UI_RESULT && frames < kMaxFrames) {
            if (plan.empty() && std::uniform_int_distribution<int>(0, 14)(rng) == 0) plan = gesture(rng, g.h.app().canvasSize());
            while (!plan.empty() && plan.front().frame == 0) {
                g.h.touch(plan.front().phase, plan.front().point);
                plan.pop_front();
            }
            for (Planned& p : plan) --p.frame;
            if (std::uniform_int_distribution<int>(0, 3000)(rng) == 0) {
                // A pause of a few seconds; nothing moves meanwhile.
                ASSERT_TRUE(g.h.press("Icon_Pause01"));
                g.h.step(2);
                ASSERT_TRUE(g.h.press("Icon_PaStart01"));
            }
            g.h.frame();
            ++frames;

            const auto& played = g.h.app().audio().effectsPlayed();
            bool landed = false;
            for (; heard < played.size(); ++heard) landed = landed || played[heard] == "down.mp4";
            if (landed) {
                ++landings;
                const std::string wrong = g.disagreement();
                ASSERT_EQ(wrong, "") << "game " << i << " at " << frames / 60.0 << " s";
            }
        }
        ASSERT_EQ(g.h.ui().currentUIName, UIManager::uiName::UI_RESULT) << "game " << i << " never ended";
        EXPECT_EQ(g.h.errorReports(), 0) << "game " << i;
        for (const auto& line : g.h.log().captured()) {
            const auto at = line.find("FightLy:");
            if (at != std::string::npos) ++errorLines[line.substr(at, line.find_first_of("\t !", at + 8) - at)];
        }
        totalFrames += frames;
        bestScore = std::max(bestScore, f->_score);
        bestLevel = std::max(bestLevel, f->_level);
    }
    std::cout << "soak: " << games << " games, " << totalFrames / 60.0 << " s of game time, " << landings
              << " landings, best score " << bestScore << " (level " << bestLevel << ")\n";
    for (const auto& [line, n] : errorLines) std::cout << "soak: log " << line << " x" << n << "\n";
}
