/*
 * Runs actions on one node by stepping a scene by hand, then compares position, look and call-back
 * counts with values worked out from the durations. A test starts its actions through runAction,
 * which already completes whatever takes no time, and moves the clock with Rig::run. The size of a
 * step is part of what is tested: a long step must pass through several parts of a sequence and
 * end where many short ones do.
 */
#include "engine/core/Actions.h"
#include "engine/core/ColorRect.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// The scene owns the node and is declared first because the node's initialiser adds to it; the raw
// pointer holds only until the scene releases the node.
struct Rig {
    Scene scene{{640, 1136}};
    Node* node = scene.addChild(std::make_unique<ColorRect>(Color4{10, 20, 30, 255}, Size{10, 10}));
    // Splits the time into equal steps: run(0.4f, 1) is one step of 0.4 s, run(1.0f, 50) is fifty
    // of 0.02 s. With zero steps nothing runs.
    void run(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) scene.stepActions(seconds / static_cast<float>(steps));
    }
};

} // namespace

TEST(CoreAction, SequenceHandsLeftoverTimeOn) {
    Rig r;
    int calls = 0;
    r.node->runAction(sequence(moveBy(0.25f, {100, 0}), moveBy(0.25f, {0, 100}), callFunc([&] { ++calls; })));
    // The first move uses 0.25 s of the step and passes 0.15 s on, so the second covers 0.15 /
    // 0.25 of 100, which is 60.
    r.run(0.4f, 1);
    EXPECT_FLOAT_EQ(r.node->position().x, 100);
    EXPECT_NEAR(r.node->position().y, 60, 1e-3);
    EXPECT_EQ(calls, 0);
    // This reaches the full 0.5 s. The call-back has no length, so it runs in the same step and
    // the finished sequence leaves the node.
    r.run(0.1f, 1);
    EXPECT_EQ(r.node->position(), (Vec2{100, 100}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.node->runningActionCount(), 0u);
}

TEST(CoreAction, OneLongStepEqualsManyShortOnes) {
    // Adds up to 1.0 s: 0.3 for the jump, 0.3 for the longer half of the parallel, then 0.2, 0.1
    // and 0.1. Both runs below therefore end with the last fade.
    auto build = [] {
        return sequence(jumpBy(0.3f, {50, 0}, 40, 1), parallel(rotateBy(0.3f, 180), moveBy(0.2f, {0, -90})),
                        scaleTo(0.2f, 1.5f, 0.5f), tintTo(0.1f, {200, 100, 0}), fadeTo(0.1f, 90));
    };
    Rig a, b;
    a.node->runAction(build());
    b.node->runAction(build());
    a.run(1.0f, 1);
    b.run(1.0f, 60);
    EXPECT_NEAR(a.node->position().x, b.node->position().x, 1e-3);
    EXPECT_NEAR(a.node->position().y, b.node->position().y, 1e-3);
    EXPECT_FLOAT_EQ(a.node->rotation(), b.node->rotation());
    EXPECT_FLOAT_EQ(a.node->scaleY(), 0.5f);
    EXPECT_EQ(a.node->color(), (Color3{200, 100, 0}));
    EXPECT_EQ(a.node->opacity(), 90);
    EXPECT_EQ(b.node->opacity(), 90);
}

TEST(CoreAction, ParallelLastsAsLongAsItsLongestPart) {
    Rig r;
    bool done = false;
    r.node->runAction(sequence(parallel(moveBy(0.1f, {10, 0}), delayTime(0.5f)), callFunc([&] { done = true; })));
    // At 0.45 s the move is long over, but the delay lasts until 0.5 s and still holds back the
    // call-back.
    r.run(0.45f, 9);
    EXPECT_FALSE(done);
    r.run(0.1f, 2);
    EXPECT_TRUE(done);
}

TEST(CoreAction, ZeroLengthStepsCompleteAtOnce) {
    Rig r;
    int calls = 0;
    r.node->runAction(sequence(moveBy(0, {0, -30}), callFunc([&] { ++calls; })));
    EXPECT_EQ(calls, 1);  // within runAction itself, no frame needed
    EXPECT_FLOAT_EQ(r.node->position().y, -30);
    // A negative length counts as zero: the whole distance is covered at once and the sequence
    // goes on.
    r.node->runAction(sequence(moveBy(-1.0f, {5, 0}), callFunc([&] { ++calls; })));
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(r.node->position().x, 5);
}

TEST(CoreAction, EaseSineOutKeepsEndPointsAndLeadsLinear) {
    Rig lin, ease;
    lin.node->runAction(moveBy(1, {100, 0}));
    ease.node->runAction(easeSineOut(moveBy(1, {100, 0})));
    lin.run(0.5f, 1);
    ease.run(0.5f, 1);
    // Halfway through, the sine curve stands at sin(pi / 4), about 70.7 of 100, where the linear
    // move stands at 50.
    EXPECT_NEAR(ease.node->position().x, 100 * std::sin(3.14159265f / 4), 1e-2);
    EXPECT_GT(ease.node->position().x, lin.node->position().x);
    ease.run(0.5f, 1);
    EXPECT_FLOAT_EQ(ease.node->position().x, 100);
}

TEST(CoreAction, PerpendicularMovesOnOneNodeBothLand) {
    Rig r;
    r.node->setPosition(105, 1000);
    r.node->runAction(easeSineOut(moveBy(0.1f, {106, 0})));
    r.node->runAction(moveBy(1.0f, {0, -900}));
    // Two moves share the position, so neither may write back a place computed from its own start
    // alone: 105 + 106 gives 211 and 1000 - 900 gives 100.
    r.run(1.0f, 60);
    EXPECT_EQ(r.node->position(), (Vec2{211, 100}));
}

TEST(CoreAction, RepeatForeverRestartsEachCycle) {
    Rig r;
    int cycles = 0;
    r.node->runAction(repeatForever(sequence(delayTime(0.2f), callFunc([&] { ++cycles; }))));
    // One step holds five cycles of 0.2 s, so the leftover of a cycle must flow into the next. The
    // fifty short steps below take ten to a cycle.
    r.run(1.0f, 1);
    EXPECT_EQ(cycles, 5);
    r.run(1.0f, 50);
    EXPECT_EQ(cycles, 10);
    EXPECT_EQ(r.node->runningActionCount(), 1u);
}

TEST(CoreAction, BlinkPatternAndRestoredVisibility) {
    Rig r;
    r.node->runAction(blink(1.0f, 5));
    // Each 0.2 s slice: hidden for its first half, shown for its second.
    const struct { float t; bool visible; } table[] = {{0.05f, false}, {0.15f, true}, {0.25f, false}, {0.35f, true}};
    float now = 0;
    for (const auto& row : table) {
        // The table holds absolute times but run takes elapsed time, hence the difference. The
        // samples fall mid-half, away from the 0.1 s switches.
        r.run(row.t - now, 1);
        now = row.t;
        EXPECT_EQ(r.node->isVisible(), row.visible) << "at " << row.t;
    }
    // At 1.35 s the blink is over, and it must leave the node visible.
    r.run(1.0f, 1);
    EXPECT_TRUE(r.node->isVisible());
}

TEST(CoreAction, TintChangesColourOnlyNotOpacity) {
    Rig r;
    r.node->setOpacity(77);
    r.node->runAction(tintTo(0.01f, {107, 221, 255}));
    r.run(0.02f, 1);
    EXPECT_EQ(r.node->color(), (Color3{107, 221, 255}));
    EXPECT_EQ(r.node->opacity(), 77);
}

TEST(CoreAction, StopByHandleAndStopAll) {
    Rig r;
    bool fired = false;
    ActionId a = r.node->runAction(delayedCall(0.1f, [&] { fired = true; }));
    r.node->runAction(moveBy(1, {10, 0}));
    // Stopped before its 0.1 s are up, so the call never fires, while the move on the same node
    // goes on.
    r.node->stopAction(a);
    r.run(0.5f, 5);
    EXPECT_FALSE(fired);
    EXPECT_GT(r.node->position().x, 0);
    r.node->stopAllActions();
    const float x = r.node->position().x;
    r.run(0.5f, 5);
    EXPECT_FLOAT_EQ(r.node->position().x, x);
}

TEST(CoreAction, CallBackMayStopItsOwnNodeAndRemoveIt) {
    Rig r;
    bool after = false;
    // The sequence starts with a call-back of no length, so this runs inside runAction. It stops
    // the very sequence that is calling it, and the second call-back must then not run.
    r.node->runAction(sequence(callFunc([&] {
        r.node->stopAllActions();
        r.node->removeFromParent();
    }), callFunc([&] { after = true; })));
    EXPECT_FALSE(after);
    EXPECT_TRUE(r.scene.children().empty());
    // Removal takes the node out of the tree at once but leaves it alive for the code still
    // running on it. After this call r.node must not be used.
    r.scene.releaseDeferred();
}
