/*
 * Sends touches into a scene of named boxes and reads from a log which boxes heard which phase. At
 * Began the dispatcher goes from the topmost box down, and a box that claims and swallows the
 * touch ends the search. The later phases go to the boxes that claimed it then, without a new
 * search by position. The handlers write to the log in the order they are called.
 */
#include "engine/core/ColorRect.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace engine;
using Phase = TouchEvent::Phase;

namespace {
struct Rig {
    Scene scene{{640, 1136}};
    TouchDispatcher touches;
    std::vector<std::string> log;
    // Adds a box that claims whatever touch reaches it, since its handler returns true. The log
    // line is the name and the phase as a number: in the lists below 0 is Began, 1 Moved and 2
    // Ended. The handler captures this, so the Rig must stay where it is while its boxes live.
    Node* box(const std::string& name, Vec2 pos, Size size, int z, bool swallow = true) {
        Node* n = scene.addChild(std::make_unique<ColorRect>(Color4{}, size), z);
        n->setName(name);
        n->setPosition(pos);
        n->setTouchEnabled(true);
        n->setSwallowTouches(swallow);
        n->setTouchHandler([this](Node& self, const TouchEvent& ev) {
            log.push_back(self.name() + ":" + std::to_string(static_cast<int>(ev.phase)));
            return true;
        });
        return n;
    }
    void tap(Vec2 p) {
        touches.dispatch(scene, Phase::Began, 0, p);
        touches.dispatch(scene, Phase::Ended, 0, p);
    }
};
} // namespace

TEST(InputTouch, TopMostSwallowingNodeWins) {
    Rig r;
    r.box("low", {0, 0}, {100, 100}, 1);
    r.box("high", {50, 50}, {100, 100}, 2);
    // (75, 75) lies in both boxes, and the one with z 2 swallows the touch. (25, 25) lies in the
    // lower box only.
    r.tap({75, 75});
    EXPECT_EQ(r.log, (std::vector<std::string>{"high:0", "high:2"}));
    r.log.clear();
    r.tap({25, 25});
    EXPECT_EQ(r.log, (std::vector<std::string>{"low:0", "low:2"}));
}

TEST(InputTouch, NonSwallowingNodeLetsTheTouchThrough) {
    Rig r;
    r.box("under", {0, 0}, {640, 1136}, 0);
    r.box("over", {0, 0}, {640, 1136}, 5, false);
    r.tap({10, 10});
    // Both boxes claimed the touch, so both hear the end of it, again from the top down.
    EXPECT_EQ(r.log, (std::vector<std::string>{"over:0", "under:0", "over:2", "under:2"}));
}

TEST(InputTouch, TouchSwitchHiddenAndPausedNodesAreSkipped) {
    Rig r;
    r.box("under", {0, 0}, {100, 100}, 0);
    Node* over = r.box("over", {0, 0}, {100, 100}, 1);
    const struct { const char* what; std::function<void()> change, undo; } table[] = {
        {"touch off", [&] { over->setTouchEnabled(false); }, [&] { over->setTouchEnabled(true); }},
        {"hidden", [&] { over->setVisible(false); }, [&] { over->setVisible(true); }},
        {"paused", [&] { over->pause(); }, [&] { over->resume(); }},
    };
    for (const auto& row : table) {
        r.log.clear();
        row.change();
        r.tap({10, 10});
        // Being on top, the other box would stand first in the log if the touch reached it.
        EXPECT_EQ(r.log.front(), "under:0") << row.what;
        // Puts the box back, so that the next row tests its own switch alone.
        row.undo();
    }
}

TEST(InputTouch, MovesAndEndReachTheClaimingNodeEvenOutsideIt) {
    Rig r;
    r.box("b", {0, 0}, {100, 100}, 0);
    r.touches.dispatch(r.scene, Phase::Began, 0, {10, 10});
    // Far outside the 100 by 100 box: the claim made at Began decides, not the position.
    r.touches.dispatch(r.scene, Phase::Moved, 0, {300, 300});
    r.touches.dispatch(r.scene, Phase::Ended, 0, {300, 300});
    EXPECT_EQ(r.log, (std::vector<std::string>{"b:0", "b:1", "b:2"}));
}

TEST(InputTouch, NodeRemovedDuringTouchDropsOut) {
    Rig r;
    Node* b = r.box("b", {0, 0}, {100, 100}, 0);
    r.touches.dispatch(r.scene, Phase::Began, 0, {10, 10});
    b->removeFromParent();
    // The box is destroyed between Began and Ended, so the dispatcher must notice that its
    // claimant is gone and not call through an old pointer.
    r.scene.releaseDeferred();
    r.touches.dispatch(r.scene, Phase::Ended, 0, {10, 10});
    EXPECT_EQ(r.log, (std::vector<std::string>{"b:0"}));
}
