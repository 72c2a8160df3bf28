/*
 * Swipes, taps and jumps on a view of three pages, checking where the pages stand, which one is
 * current and when the change handler reports. Touches go in through the scene and drag the view
 * directly, but after a release or an animated jump it settles only as the rig steps, so a test
 * must step before it looks at the result. The scroll offset runs from 0 on the first page to
 * -1280 on the last, 640 a page. Reported page numbers gather in the rig's reports.
 */
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "tests/engine/ui/UiRig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using Phase = TouchEvent::Phase;

namespace {

// Three full-screen pages; the last holds a button at (320, 900).
struct PagesRig : uitest::Rig {
    PageView* view = nullptr;
    Button* close = nullptr;
    std::vector<int> reports;
    int clicks = 0;

    PagesRig() {
        png("off.png", 80, 80);
        auto pv = std::make_unique<PageView>();
        pv->setSize({640, 1136});
        for (int i = 0; i < 3; ++i) pv->addPage(std::make_unique<Panel>(&assets));
        auto b = std::make_unique<Button>(&assets);
        b->loadTextureNormal("off.png");
        b->setPosition(320, 900);
        b->setClickHandler([this](Button&) { ++clicks; });
        // The button sits in the page's own coordinates, so it is at (320, 900) on screen only
        // while the last page is showing.
        close = pv->page(2)->addChild(std::move(b));
        pv->setPageChangedHandler([this](int page) { reports.push_back(page); });
        view = scene.addChild(std::move(pv));
    }
};

} // namespace

TEST(UiPageView, ASwipeLeftFollowsTheFingerAndSettlesOnTheNextPage) {
    PagesRig r;
    r.touch(Phase::Began, {500, 500});
    // The finger goes 200 left, so the offset is -200 and the second page stands at 640 - 200 =
    // 440. The 20 units upward have no effect.
    r.touch(Phase::Moved, {300, 520});
    EXPECT_FLOAT_EQ(r.view->scrollOffset(), -200);
    EXPECT_FLOAT_EQ(r.view->page(1)->position().x, 440);
    r.touch(Phase::Ended, {300, 520});
    EXPECT_TRUE(r.reports.empty());  // not before it has settled
    EXPECT_EQ(r.view->currentPage(), 0);
    r.steps(30);
    EXPECT_EQ(r.reports, std::vector<int>{1});
    EXPECT_EQ(r.view->currentPage(), 1);
    EXPECT_FLOAT_EQ(r.view->page(1)->position().x, 0);
    // More steps after settling must not report the same page again.
    r.steps(30);
    EXPECT_EQ(r.reports.size(), 1u);
}

TEST(UiPageView, SwipesSettleByThresholdAndNeverWrap) {
    struct Case {
        const char* label;
        int from;
        float dx;  // finger travel; negative moves to later pages
        int settles;
        bool moved;  // a swipe that moved the pages reports once; one held at an end moved nothing
    };
    // A sixth of 640 is about 107, so 80 springs back and 110 turns the page. A travel of 1000 is
    // 1.56 pages, nearest to 2.
    const Case cases[] = {
        {"short swipe springs back", 0, -80, 0, true},
        {"past a sixth of the width", 0, -110, 1, true},
        {"right swipe goes back", 1, 150, 0, true},
        {"over one and a half pages lands on the nearest", 0, -1000, 2, true},
        {"left from the last page", 2, -400, 2, false},
        {"right from the first page", 0, 400, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PagesRig r;
        r.view->scrollToPage(c.from, false);
        // The jump to the starting page may itself report, which would be counted as the swipe's.
        r.reports.clear();
        // The start leaves room in the direction of travel, but the longest swipe still ends off
        // screen, at 600 - 1000 = -400.
        const Vec2 start{c.dx < 0 ? 600.0f : 40.0f, 300};
        r.touch(Phase::Began, start);
        r.touch(Phase::Moved, start + Vec2{c.dx, 0});
        // Even in mid-drag the pages must not be pulled past the first or the last.
        EXPECT_GE(r.view->scrollOffset(), -1280);
        EXPECT_LE(r.view->scrollOffset(), 0);
        r.touch(Phase::Ended, start + Vec2{c.dx, 0});
        r.steps(30);
        EXPECT_EQ(r.view->currentPage(), c.settles);
        EXPECT_FLOAT_EQ(r.view->scrollOffset(), -640.0f * static_cast<float>(c.settles));
        // A swipe that springs back also reports, with the page it started from.
        EXPECT_EQ(r.reports, c.moved ? std::vector<int>{c.settles} : std::vector<int>{});
    }
}

TEST(UiPageView, JumpsReportOnceSettledAnimatedOrNot) {
    PagesRig r;
    r.view->scrollToPage(2, false);
    // A jump without animation reports before the call returns; no step is needed.
    EXPECT_EQ(r.reports, std::vector<int>{2});
    EXPECT_EQ(r.view->currentPage(), 2);
    r.view->scrollToPage(0, false);  // the jump to page 1 when help opens
    EXPECT_EQ(r.reports, (std::vector<int>{2, 0}));

    r.view->scrollToPage(9, true);  // clamped to the last page
    EXPECT_EQ(r.reports.size(), 2u);
    // Few enough steps to stop on the way, so that the pause has a movement to freeze.
    r.steps(5);
    r.view->pause();  // node pause freezes the settling
    const float frozen = r.view->scrollOffset();
    r.steps(60);
    EXPECT_FLOAT_EQ(r.view->scrollOffset(), frozen);
    EXPECT_EQ(r.reports.size(), 2u);
    r.view->resume();
    r.steps(30);
    EXPECT_EQ(r.reports, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(r.view->currentPage(), 2);

    // A tap that moves nothing is no swipe.
    r.touch(Phase::Began, {100, 100});
    r.touch(Phase::Ended, {100, 100});
    r.steps(30);
    EXPECT_EQ(r.reports.size(), 3u);
}

TEST(UiPageView, AButtonOnAPageTakesTheTouchesThatBeginOnIt) {
    PagesRig r;
    r.view->scrollToPage(2, false);
    r.reports.clear();
    r.touch(Phase::Began, {320, 900});
    r.touch(Phase::Ended, {320, 900});
    EXPECT_EQ(r.clicks, 1);
    // A drag that begins on the button does not move the pages.
    r.drag({320, 900}, {600, 900});
    r.steps(30);
    EXPECT_FLOAT_EQ(r.view->scrollOffset(), -1280);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.clicks, 1);
    // Elsewhere on the page the view swipes.
    r.drag({300, 300}, {600, 300});
    r.steps(30);
    EXPECT_EQ(r.view->currentPage(), 1);
}
