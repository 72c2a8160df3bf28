// The order in which a scene's step reaches its nodes' actions: the tree in pre-order (each
// node before its children, children by age, z-order aside) as it stood when the step began,
// whatever the call-backs of the step change.
#include "engine/core/Action.h"
#include "engine/core/Actions.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// An endless action that writes its name at every step with time in it and runs its
// call-back at its first such step.
class Probe : public Action {
public:
    // Keeps a reference to the log, so the vector must outlive the probe's last step.
    Probe(std::string name, std::vector<std::string>& log, std::function<void()> then)
        : name_(std::move(name)), log_(log), then_(std::move(then)) {}
    float update(float dt) override {
        // A step without time writes nothing, so starting a probe leaves no entry and the log
        // shows only what the scene's step reached.
        if (dt <= 0) return 0;
        log_.push_back(name_);
        // The exchange empties then_ before the call, so the call-back runs once even if it leads
        // back here, and the function being run is a temporary that changes to the tree cannot
        // touch. The name is written first, so it stands ahead of whatever the call-back sets off.
        if (then_) std::exchange(then_, nullptr)();
        return 0;
    }
    // Never done, so a probe started in the first step still writes in the second.
    bool isDone() const override { return false; }
    float duration() const override { return kForever; }

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::function<void()> then_;
};

// scene ─┬─ a (z 5) ─┬─ a1
//        │           └─ a2
//        └─ b (z -5) ── b1
struct Tree {
    // Members are initialised in this order, so the scene must come before the nodes and a parent
    // before its children. a is older than b but has the higher z, so order by age and draw order
    // disagree.
    Scene scene{{640, 1136}};
    Node* a = scene.addChild(std::make_unique<Node>(), 5);
    Node* a1 = a->addChild(std::make_unique<Node>());
    Node* a2 = a->addChild(std::make_unique<Node>());
    Node* b = scene.addChild(std::make_unique<Node>(), -5);
    Node* b1 = b->addChild(std::make_unique<Node>());
    std::vector<std::string> log;

    void probe(Node* n, const std::string& name, std::function<void()> then = nullptr) {
        n->runAction(std::make_unique<Probe>(name, log, std::move(then)));
    }
    // The names written by one step.
    std::vector<std::string> step() {
        // Clears the log first and returns a copy, so a result holds one step only and is not
        // changed by the next.
        log.clear();
        scene.stepActions(0.1f);
        return log;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST(CoreStepOrder, PreOrderByAgeWhateverTheZOrderOrTheOrderActionsStarted) {
    Tree t;
    // Started out of tree order on purpose: an order taken from the starts would give b1 first.
    t.probe(t.b1, "b1");
    t.probe(t.a2, "a2");
    // The list of children is by age, so its front is a in spite of the higher z.
    t.probe(t.scene.children().front().get(), "a");
    t.probe(&t.scene, "scene");
    t.probe(t.a1, "a1");
    EXPECT_EQ(t.step(), (Names{"scene", "a", "a1", "a2", "b1"}));
    t.a1->pause();
    EXPECT_EQ(t.step(), (Names{"scene", "a", "a2", "b1"}));
}

TEST(CoreStepOrder, WhatACallBackChangesTakesEffectAsTheTreeStoodAtTheStart) {
    struct Case {
        const char* what;
        // Starts the probes on a fresh tree. Their call-backs act during the first step only, so
        // first shows the change taking effect midway and second shows the order it settles into.
        std::function<void(Tree&)> setUp;
        Names first, second;
    };
    const std::vector<Case> cases = {
        {"an action started on a later node runs in the same step",
         [](Tree& t) { t.probe(t.a1, "a1", [&t] { t.probe(t.b1, "b1"); }); },
         {"a1", "b1"}, {"a1", "b1"}},
        {"an action started on an earlier node runs from the next step",
         [](Tree& t) { t.probe(t.a2, "a2", [&t] { t.probe(t.a1, "a1"); }); },
         {"a2"}, {"a1", "a2"}},
        {"an action started on its own node runs from the next step",
         [](Tree& t) { t.probe(t.a1, "a1", [&t] { t.probe(t.a1, "a1+"); }); },
         {"a1"}, {"a1", "a1+"}},
        {"a node added with an action runs from the next step",
         [](Tree& t) {
             // b comes after a1, yet the new node was not in the tree when the step began, so it
             // has to wait.
             t.probe(t.a1, "a1", [&t] { t.probe(t.b->addChild(std::make_unique<Node>()), "new"); });
         },
         {"a1"}, {"a1", "new"}},
        {"a node removed by an earlier call-back does not run",
         [](Tree& t) {
             t.probe(t.b1, "b1");
             // Removing b takes b1 with it, so b1 is skipped although it stood in the tree at the
             // start.
             t.probe(t.a1, "a1", [&t] { t.b->removeFromParent(); });
         },
         {"a1"}, {"a1"}},
        {"a node moved later in the tree runs where it stood, once",
         [](Tree& t) {
             t.probe(t.a2, "a2");
             // a2 now sits below b1, a place the step has yet to reach; it must not run there a
             // second time.
             t.probe(t.a1, "a1", [&t] { t.b1->addChild(t.a->detachChild(t.a2)); });
         },
         {"a1", "a2"}, {"a1", "a2"}},
        {"a node moved earlier, given an action on the way, runs where it stood",
         [](Tree& t) {
             t.probe(t.a1, "a1", [&t] {
                 // detachChild hands over ownership, so the node is in no scene while its probe is
                 // started. It goes back in under a, ahead of b, and still runs in this step at
                 // its old place.
                 auto moved = t.b->detachChild(t.b1);
                 t.probe(moved.get(), "b1");
                 t.a->addChild(std::move(moved));
             });
         },
         {"a1", "b1"}, {"a1", "b1"}},
        {"a paused node resumed by an earlier call-back runs in the same step",
         [](Tree& t) {
             t.probe(t.b1, "b1");
             t.b1->pause();
             t.probe(t.a1, "a1", [&t] { t.b1->resume(); });
         },
         {"a1", "b1"}, {"a1", "b1"}},
    };
    for (const Case& c : cases) {
        // Call-backs hold references to this tree, so it must live through both steps; a new one
        // per case keeps the cases apart.
        Tree t;
        c.setUp(t);
        EXPECT_EQ(t.step(), c.first) << c.what;
        EXPECT_EQ(t.step(), c.second) << c.what;
        // Frees the nodes that a case removed, now that no step is running.
        t.scene.releaseDeferred();
    }
}

TEST(CoreStepOrder, RunningActionsFollowStartsEndsPausesAndRemovals) {
    Tree t;
    EXPECT_FALSE(t.scene.hasRunningActions());
    const ActionId id = t.a1->runAction(moveBy(0.15f, {10, 0}));
    EXPECT_TRUE(t.scene.hasRunningActions());
    t.a->pause();  // a node's pause holds only its own actions
    EXPECT_TRUE(t.scene.hasRunningActions());
    t.a1->pause();
    EXPECT_FALSE(t.scene.hasRunningActions());
    t.a1->resume();
    // Two steps of 0.1 s pass the move's 0.15 s, so it ends within the second.
    t.step();
    t.step();
    EXPECT_FALSE(t.a1->isActionRunning(id));
    EXPECT_FALSE(t.scene.hasRunningActions()) << "the move ended";
    t.b1->runAction(moveBy(1, {10, 0}));
    // The subtree leaves with its actions still on it. They stop counting for the scene, and count
    // again once it is added back; t.b stays valid since only ownership moves.
    auto off = t.scene.detachChild(t.b);
    EXPECT_FALSE(t.scene.hasRunningActions()) << "taken out of the scene";
    t.scene.addChild(std::move(off));
    EXPECT_TRUE(t.scene.hasRunningActions()) << "back in it";
    t.b->removeFromParent();
    EXPECT_FALSE(t.scene.hasRunningActions()) << "removed, its actions stop";
    t.scene.releaseDeferred();
}
