/*
 * Loads particle descriptions from plist files written by the rig and checks how many particles
 * are alive as time passes. An emitter moves on only when it is stepped, either by the scene that
 * holds it or by direct calls to step, here 60 to the second. For a missing or broken file
 * fromFile still returns an emitter, one that emits nothing, and the fault shows only as a log
 * line.
 */
#include "engine/ui/ParticleEmitter.h"
#include "tests/engine/ui/UiRig.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Puts the entries between a full header and footer, so the parser also has to get past the XML
// declaration and the DOCTYPE. The entries go in unescaped and must be markup already.
std::string plist(const std::string& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)" + entries + R"(
</dict>
</plist>
)";
}

// The rate is not given but derived: 20 particles over a lifespan of 2 s make 10 a second. The
// duration of -1 sets no end.
const std::string kBubbles = plist(R"(
  <key>maxParticles</key><real>20</real>
  <key>particleLifespan</key><real>2</real>
  <key>speed</key><real>50</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>10</real>
  <key>startColorRed</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>startParticleSize</key><real>12</real>
  <key>textureFileName</key><string>bubble.png</string>
  <key>duration</key><real>-1.0</real>)");

} // namespace

TEST(UiParticle, EmitsAtMaxOverLifespanUpToTheCapWhileTheSceneSteps) {
    uitest::Rig rig;
    rig.text("bubbles.plist", kBubbles);
    ParticleEmitter* e = rig.scene.addChild(ParticleEmitter::fromFile("bubbles.plist", rig.files, rig.log));
    EXPECT_TRUE(rig.log.captured().empty());
    EXPECT_FLOAT_EQ(e->description().emissionRate(), 10);
    rig.steps(60);  // 1 s at 10 a second
    EXPECT_NEAR(static_cast<double>(e->particleCount()), 10, 1);
    rig.steps(600);
    // By now 11 s have passed and old particles expire as new ones start, so the count may dip
    // just below the cap but never exceed it.
    EXPECT_LE(e->particleCount(), 20u);
    EXPECT_GE(e->particleCount(), 18u);
    EXPECT_TRUE(e->isActive());
    // Stopping ends only the emission; particles already out live on until their time is up.
    e->stopSystem();
    rig.steps(150);  // longer than a lifespan
    EXPECT_EQ(e->particleCount(), 0u);
}

TEST(UiParticle, AFiniteDurationEndsTheEmission) {
    uitest::Rig rig;
    // 30 particles over 1 s make 30 a second, so half a second of emission yields about 15.
    rig.text("burst.plist", plist(R"(<key>maxParticles</key><integer>30</integer>
        <key>particleLifespan</key><real>1</real><key>duration</key><real>0.5</real>)"));
    auto e = ParticleEmitter::fromFile("burst.plist", rig.files, rig.log);
    for (int i = 0; i < 30; ++i) e->step(1.0f / 60);
    EXPECT_FALSE(e->isActive());
    EXPECT_NEAR(static_cast<double>(e->particleCount()), 15, 1);
    // 70 steps are about 1.17 s, longer than the lifespan of the last particle.
    for (int i = 0; i < 70; ++i) e->step(1.0f / 60);
    EXPECT_EQ(e->particleCount(), 0u);
}

TEST(UiParticle, AMissingOrMalformedFileIsOneLineAndAnEmitterOfNothing) {
    struct Case {
        const char* label;
        std::string content;  // empty: no file
        const char* fault;
    };
    const Case cases[] = {
        {"missing", "", "not found"},
        {"not a plist", "hello", "no <dict>"},
        {"bad number", plist("<key>maxParticles</key><real>ten</real>"), "bad <real>"},
        {"unterminated", "<plist><dict><key>maxParticles", "unterminated"},
        {"no max", plist("<key>particleLifespan</key><real>1</real>"), "missing maxParticles"},
        {"out of range", plist("<key>maxParticles</key><real>1e9</real><key>particleLifespan</key><real>1</real>"),
         "maxParticles out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        uitest::Rig rig;
        if (!c.content.empty()) rig.text("fx.plist", c.content);
        // The emitter goes into the scene even after a failed load, so stepping one that has no
        // description is tested too.
        ParticleEmitter* e = rig.scene.addChild(ParticleEmitter::fromFile("fx.plist", rig.files, rig.log));
        ASSERT_EQ(rig.log.captured().size(), 1u);
        EXPECT_TRUE(rig.log.contains("fx.plist")) << rig.log.captured()[0];
        EXPECT_TRUE(rig.log.contains(c.fault)) << rig.log.captured()[0];
        rig.steps(120);
        EXPECT_EQ(e->particleCount(), 0u);
        EXPECT_FALSE(e->isActive());
    }
}
