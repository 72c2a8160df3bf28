#include "engine/core/Director.h"
#include "engine/ui/AnimationLibrary.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/NodeSearch.h"
#include "tests/engine/ui/UiRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace engine;

namespace {

// "box" moves across its parent (the canvas), fades in and appears half-way; "dot" rises
// with a sine ease-out inside "group", a panel half the canvas in size.
const char* kAnimated = R"({
  "version": 1,
  "root": {"type": "panel", "name": "root", "children": [
    {"type": "panel", "name": "box", "size": [100, 100]},
    {"type": "panel", "name": "group", "size": ["50%", "50%"], "children": [
      {"type": "panel", "name": "dot", "size": [10, 10]}]}]},
  "animations": {
    "move": {"duration": 1, "tracks": [
      {"widget": "box", "keys": [
        {"t": 0, "position": [0, 0], "opacity": 0, "visible": false},
        {"t": 0.5, "visible": true},
        {"t": 1, "position": ["right-100", "top"], "opacity": 255, "scale": 2}]},
      {"widget": "dot", "keys": [
        {"t": 0, "position": ["center", 0], "ease": "sineOut"},
        {"t": 1, "position": ["center", "top"]}]},
      {"widget": "ghost", "keys": [{"t": 0, "opacity": 0}]}]},
    "long": {"duration": 2, "tracks": [
      {"widget": "box", "keys": [
        {"t": 0, "position": [0, 0], "rotation": 0, "ease": "sineInOut"},
        {"t": 0.7, "position": [300, 50], "rotation": 90, "ease": "backOut"},
        {"t": 2, "position": [10, 400], "rotation": -30}]}]},
    "instant": {"duration": 0, "tracks": [{"widget": "box", "keys": [{"t": 0, "opacity": 7}]}]}
  }
})";

struct AnimRig : uitest::Rig {
    AnimationLibrary library{files, log};
    Widget* root = nullptr;
    int ends = 0;

    AnimRig() {
        text("anim.json", kAnimated);
        Layout layout = LayoutLoader::load("anim.json", {640, 1136}, assets, files, log);
        EXPECT_TRUE(layout.ok()) << layout.error;
        root = scene.addChild(std::move(layout.root));
    }
    Node& node(const std::string& name) { return *findNodeByName(*root, name); }
    ActionId play(const std::string& anim) {
        return library.play("anim.json", anim, *root, [this] { ++ends; });
    }
};

} // namespace

TEST(UiTimeline, PlaysEveryTrackToItsEndStateAndCallsBackOnce) {
    AnimRig r;
    Node& box = r.node("box");
    Node& dot = r.node("dot");
    ASSERT_NE(r.play("move"), 0u);
    // Unknown widget names: one line for the play, naming them.
    EXPECT_EQ(r.errorLines(), 1u);
    EXPECT_TRUE(r.log.contains("\"ghost\""));
    // Before its first key a property holds that key; a lone key holds throughout.
    EXPECT_FALSE(box.isVisible());
    EXPECT_FLOAT_EQ(box.scaleX(), 2);

    r.steps(20);  // 1/3 s
    EXPECT_FALSE(box.isVisible());
    r.steps(10);  // 1/2 s
    EXPECT_NEAR(box.position().x, 270, 0.01);
    EXPECT_NEAR(box.position().y, 568, 0.01);
    EXPECT_NEAR(box.opacity(), 128, 1);
    // The ease belongs to the segment's first key; "top" is the group's height (568).
    EXPECT_NEAR(dot.position().y, 568 * std::sin(3.14159265f / 4), 0.05);
    EXPECT_FLOAT_EQ(dot.position().x, 160);
    r.steps(10);
    EXPECT_TRUE(box.isVisible());

    r.steps(40);
    EXPECT_EQ(box.position(), (Vec2{540, 1136}));
    EXPECT_EQ(box.opacity(), 255);
    EXPECT_EQ(dot.position(), (Vec2{160, 568}));
    EXPECT_EQ(r.ends, 1);
    r.steps(60);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(r.root->runningActionCount(), 0u);
}

TEST(UiTimeline, AStoppedAnimationStaysWhereItStoodWithoutCallingBack) {
    AnimRig r;
    Node& box = r.node("box");
    const ActionId id = r.play("move");
    r.steps(15);
    const Vec2 at = box.position();
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 540);
    r.library.stop(*r.root, id);
    r.steps(120);
    EXPECT_EQ(box.position(), at);
    EXPECT_EQ(r.ends, 0);
    EXPECT_EQ(r.root->runningActionCount(), 0u);
}

TEST(UiTimeline, OneLongStepEqualsSixtyShortOnes) {
    AnimRig once, many;
    once.play("long");
    many.play("long");
    once.scene.stepActions(1.0f);
    many.steps(60);
    // Mid-way, past the first key and inside the back-out segment.
    const Node& a = once.node("box");
    const Node& b = many.node("box");
    // 90 - 120 * backOut(0.3 / 1.3), worked by hand: -3.262 (linear would give 62.3).
    EXPECT_NEAR(a.rotation(), -3.262, 0.01);
    EXPECT_NEAR(a.position().x, b.position().x, 0.01);
    EXPECT_NEAR(a.position().y, b.position().y, 0.01);
    EXPECT_NEAR(a.rotation(), b.rotation(), 0.01);
    once.scene.stepActions(1.0f);
    many.steps(60);
    EXPECT_EQ(once.node("box").position(), (Vec2{10, 400}));
    EXPECT_EQ(many.node("box").position(), (Vec2{10, 400}));
    EXPECT_EQ(once.ends, 1);
    EXPECT_EQ(many.ends, 1);
}

TEST(UiTimeline, EnginePauseAndNodePauseFreezeIt) {
    uitest::Rig rig;
    rig.text("anim.json", kAnimated);
    Director director;
    Scene* scene = director.runScene(std::make_unique<Scene>(Size{640, 1136}));
    Layout layout = LayoutLoader::load("anim.json", {640, 1136}, rig.assets, rig.files, rig.log);
    ASSERT_TRUE(layout.ok());
    Widget* root = scene->addChild(std::move(layout.root));
    AnimationLibrary library(rig.files, rig.log);
    int ends = 0;
    library.play("anim.json", "move", *root, [&] { ++ends; });
    Node& box = *findNodeByName(*root, "box");

    director.step(0.25f);
    const Vec2 at = box.position();
    director.pause();
    director.step(5);
    EXPECT_EQ(box.position(), at);
    director.resume();
    root->pause();
    director.step(5);
    EXPECT_EQ(box.position(), at);
    EXPECT_EQ(ends, 0);
    root->resume();
    director.step(0.75f);
    EXPECT_EQ(box.position(), (Vec2{540, 1136}));
    EXPECT_EQ(ends, 1);
}

TEST(UiTimeline, LibraryReadsEachFileOnceAndAnswersWhatItHolds) {
    AnimRig r;
    EXPECT_TRUE(r.library.has("anim.json", "long"));
    std::filesystem::remove(r.dir.file("anim.json"));
    EXPECT_TRUE(r.library.has("anim.json", "move"));  // from the cache
    EXPECT_FALSE(r.library.has("anim.json", "Animation_tanru"));

    // A zero-length animation ends within play.
    EXPECT_NE(r.play("instant"), 0u);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(r.node("box").opacity(), 7);

    // An absent animation plays nothing and never calls back.
    r.log.clearCaptured();
    EXPECT_EQ(r.play("nope"), 0u);
    EXPECT_EQ(r.ends, 1);
    EXPECT_EQ(r.errorLines(), 1u);

    // A file that cannot be read holds no animations; its error line comes once.
    r.log.clearCaptured();
    EXPECT_FALSE(r.library.has("absent.json", "x"));
    EXPECT_FALSE(r.library.has("absent.json", "y"));
    ASSERT_EQ(r.log.captured().size(), 1u);
    EXPECT_TRUE(r.log.contains("absent.json"));

    // Animations handed in with store() are used without reading any file.
    r.library.store("other.json", {{"a", Timeline{0.5f, {}}}});
    EXPECT_TRUE(r.library.has("other.json", "a"));
    EXPECT_EQ(r.log.captured().size(), 1u);
}
