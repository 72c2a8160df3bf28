/*
 * Steps a director by hand to see which clocks a pause holds. One step moves both the running
 * scene's actions and the scheduler's timers; the director's pause holds both, a node's pause only
 * that node's actions. The wait reported by secondsUntilDue follows from the same state.
 */
#include "engine/core/Actions.h"
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
struct EnterCounter : Scene {
    EnterCounter() : Scene({640, 1136}) {}
    int enters = 0;
    void onEnter() override { ++enters; }
};
} // namespace

TEST(CoreDirector, EngineWidePauseHoldsActionsAndTimers) {
    Director d;
    // The director takes the scene over and hands back a base pointer; the cast is valid because
    // an EnterCounter was passed in.
    auto* scene = static_cast<EnterCounter*>(d.runScene(std::make_unique<EnterCounter>()));
    EXPECT_EQ(scene->enters, 1);
    Node* n = scene->addChild(std::make_unique<Node>());
    int ticks = 0;
    d.scheduler().schedule([&](float) { ++ticks; }, 0.1f);
    n->runAction(moveBy(1, {100, 0}));
    d.pause();
    for (int i = 0; i < 60; ++i) d.step(1.0f / 60);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(n->position().x, 0);
    d.resume();
    // The paused second is not made up: half a second gives five ticks of 0.1 s and half the move.
    d.step(0.5f);
    EXPECT_EQ(ticks, 5);
    EXPECT_FLOAT_EQ(n->position().x, 50);
}

TEST(CoreDirector, NodePauseHoldsOnlyThatNode) {
    Director d;
    Scene* scene = d.runScene(std::make_unique<Scene>(Size{640, 1136}));
    Node* held = scene->addChild(std::make_unique<Node>());
    Node* free = scene->addChild(std::make_unique<Node>());
    held->runAction(moveBy(1, {100, 0}));
    free->runAction(moveBy(1, {100, 0}));
    held->pause();
    d.step(0.5f);
    EXPECT_FLOAT_EQ(held->position().x, 0);
    EXPECT_FLOAT_EQ(free->position().x, 50);
    held->resume();
    // Only 0.5 s of its own time has passed, so the move is at 50, not 100.
    d.step(0.5f);
    EXPECT_FLOAT_EQ(held->position().x, 50);
}

TEST(CoreDirector, DueNowWhileAnActionRunsThenAtTheNextTimerAndNeverWhilePaused) {
    Director d;
    Scene* scene = d.runScene(std::make_unique<Scene>(Size{640, 1136}));
    EXPECT_TRUE(std::isinf(d.secondsUntilDue()));
    d.scheduler().schedule([](float) {}, 3.0f);
    // A grandchild, so the search for running actions has to go below the scene's direct children.
    Node* n = scene->addChild(std::make_unique<Node>())->addChild(std::make_unique<Node>());
    n->runAction(moveBy(1, {100, 0}));
    EXPECT_EQ(d.secondsUntilDue(), 0);
    n->pause();  // a paused node's actions change nothing
    EXPECT_NEAR(d.secondsUntilDue(), 3.0, 1e-6);
    n->resume();
    // The same second comes off the timer, leaving 2 of its 3.
    d.step(1.0f);  // the move ends
    EXPECT_NEAR(d.secondsUntilDue(), 2.0, 1e-6);
    d.pause();
    EXPECT_TRUE(std::isinf(d.secondsUntilDue()));
}
