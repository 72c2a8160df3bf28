/*
 * Sends touches through the rig's scene to one Button and checks what comes back: the phases its
 * touch handler saw, the clicks counted and the image shown. The handlers write into the rig's own
 * phases and clicks, which build up for as long as that rig lives. The first test therefore takes
 * a new rig for each row of its table, while the second walks one button through its states in
 * order, so its later totals include the earlier steps.
 */
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiRig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Phase = TouchEvent::Phase;

namespace {

// A 100 x 50 button centred at (200, 200): it covers x 150..250, y 175..225.
struct ButtonRig : uitest::Rig {
    Button* button = nullptr;
    std::vector<Phase> phases;
    int clicks = 0;

    ButtonRig() {
        png("n.png", 100, 50);
        png("p.png", 100, 50);
        png("d.png", 100, 50);
        png("on.png", 60, 60);
        auto b = std::make_unique<Button>(&assets);
        b->loadTextures("n.png", "p.png", "d.png");
        b->setPosition(200, 200);
        b->setTouchEventHandler([this](Button&, Phase p, const TouchEvent&) { phases.push_back(p); });
        b->setClickHandler([this](Button&) { ++clicks; });
        // The scene takes the button over and hands back a plain pointer for the checks. Both
        // handlers hold this rig's address, so the rig has to stay where it was built.
        button = scene.addChild(std::move(b));
    }
};

} // namespace

TEST(UiButton, ClicksOnlyWhenATouchBeginsAndEndsOnIt) {
    struct Case {
        const char* label;
        std::vector<std::pair<Phase, Vec2>> touch;
        std::vector<Phase> phases;
        int clicks;
    };
    // edge lies one unit inside the right and top limits (250 and 225) and still counts as on the
    // button; out is 50 units past the right one.
    const Vec2 in{200, 200}, edge{249, 224}, out{300, 200};
    // A button that got Began keeps getting the later phases even off its area, while a touch that
    // began elsewhere gives it none, wherever it ends.
    const Case cases[] = {
        {"tap", {{Phase::Began, in}, {Phase::Ended, in}}, {Phase::Began, Phase::Ended}, 1},
        {"slide off and release outside",
         {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Ended, out}},
         {Phase::Began, Phase::Moved, Phase::Ended}, 0},
        {"slide off and back",
         {{Phase::Began, in}, {Phase::Moved, out}, {Phase::Moved, edge}, {Phase::Ended, edge}},
         {Phase::Began, Phase::Moved, Phase::Moved, Phase::Ended}, 1},
        {"begins elsewhere and ends on it", {{Phase::Began, out}, {Phase::Moved, in}, {Phase::Ended, in}}, {}, 0},
        {"cancelled", {{Phase::Began, in}, {Phase::Cancelled, in}}, {Phase::Began, Phase::Cancelled}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ButtonRig r;
        for (const auto& [phase, at] : c.touch) r.touch(phase, at);
        EXPECT_EQ(r.phases, c.phases);
        EXPECT_EQ(r.clicks, c.clicks);
        // No way of ending a touch, cancelling included, may leave the highlight behind.
        EXPECT_FALSE(r.button->isHighlighted());
    }
}

TEST(UiButton, ShowsThePressedImageWhileATouchHoldsItAndTheDisabledOneWhenOff) {
    ButtonRig r;
    EXPECT_EQ(r.button->currentTextureName(), "n.png");
    r.touch(Phase::Began, {200, 200});
    EXPECT_EQ(r.button->currentTextureName(), "p.png");
    // x 400 is past the right limit of 250, so the normal image returns although the finger is
    // still down.
    r.touch(Phase::Moved, {400, 200});
    EXPECT_EQ(r.button->currentTextureName(), "n.png");
    r.touch(Phase::Moved, {210, 190});
    EXPECT_EQ(r.button->currentTextureName(), "p.png");
    r.touch(Phase::Ended, {210, 190});
    EXPECT_EQ(r.button->currentTextureName(), "n.png");

    // The normal image changes at run time and brings its size.
    r.button->loadTextureNormal("on.png");
    EXPECT_EQ(r.button->currentTextureName(), "on.png");
    EXPECT_EQ(r.button->size(), (Size{60, 60}));

    r.button->setEnabled(false);
    EXPECT_EQ(r.button->currentTextureName(), "d.png");
    r.touch(Phase::Began, {200, 200});
    r.touch(Phase::Ended, {200, 200});
    EXPECT_EQ(r.clicks, 1);  // only the first tap
    // The four are Began, Moved, Moved and Ended of the first touch; the disabled button added
    // none.
    EXPECT_EQ(r.phases.size(), 4u);

    // The touch switch turns it off the same way for the dispatcher.
    r.button->setEnabled(true);
    r.button->setTouchEnabled(false);
    r.touch(Phase::Began, {200, 200});
    r.touch(Phase::Ended, {200, 200});
    EXPECT_EQ(r.clicks, 1);
}
