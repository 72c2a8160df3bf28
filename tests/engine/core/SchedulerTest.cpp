/*
 * Feeds a scheduler time through update and counts the calls. Time gathers per timer, so a call is
 * due for each whole interval, several in one update if it is long. Call-backs may cancel and add
 * timers while the update is running, which is where most of the care is needed.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

TEST(CoreScheduler, FiresOncePerWholeIntervalAcrossBoundaries) {
    Scheduler s;
    int fired = 0;
    s.schedule([&](float) { ++fired; }, 0.1f);
    s.update(0.05f);
    EXPECT_EQ(fired, 0);
    s.update(0.05f);
    EXPECT_EQ(fired, 1);
    // With 0.1 s already used, 0.45 s have passed: four whole intervals, with half of one carried
    // over.
    s.update(0.35f);  // a long step fires as often as it should
    EXPECT_EQ(fired, 4);
}

TEST(CoreScheduler, IntervalZeroFiresEveryStep) {
    Scheduler s;
    int fired = 0;
    s.schedule([&](float) { ++fired; }, 0);
    for (int i = 0; i < 5; ++i) s.update(1.0f / 60);
    EXPECT_EQ(fired, 5);
}

TEST(CoreScheduler, CancelFromInsideItsOwnCallBack) {
    Scheduler s;
    int fired = 0;
    // Declared ahead of the lambda, which captures it by reference: the id is known only once
    // schedule returns, and the lambda reads it later, during update.
    TimerId id = 0;
    id = s.schedule([&](float) { ++fired; s.cancel(id); }, 0.1f);
    s.update(1.0f);  // ten intervals due, but the first call cancels it
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.isScheduled(id));
    EXPECT_EQ(s.count(), 0u);
}

TEST(CoreScheduler, TimerAddedInCallBackStartsNextUpdate) {
    Scheduler s;
    int inner = 0;
    // The outer timer adds another inner one at each update. In the second update only the first
    // inner timer runs, so the count is 1.
    s.schedule([&](float) { s.schedule([&](float) { ++inner; }, 0); }, 0);
    s.update(0.1f);
    EXPECT_EQ(inner, 0);
    s.update(0.1f);
    EXPECT_EQ(inner, 1);
}

TEST(CoreScheduler, CallBackThatSchedulesManyTimersRunsOnWithItsOwnState) {
    Scheduler s;
    std::vector<std::string> seen;
    const std::vector<std::string> words(8, std::string(40, 'w'));  // held by the call-back, on the heap
    // words is captured by copy and so lives inside the call-back; if the growing timer list moved
    // or freed a running call-back, this copy would be lost.
    s.schedule([&, words](float) {
        for (int i = 0; i < 200; ++i) s.schedule([](float) {}, 1);
        seen = words;  // still its own after the timers grew
    }, 0.1f);
    s.update(0.25f);  // due twice in one update
    EXPECT_EQ(seen, words);
    // Two calls of 200 new timers each, plus the timer itself; the new ones wait 1 s and are all
    // still there.
    EXPECT_EQ(s.count(), 401u);
}

TEST(CoreScheduler, PauseSwitchHoldsEveryTimer) {
    Scheduler s;
    int fired = 0;
    s.schedule([&](float) { ++fired; }, 0.1f);
    s.setPaused(true);
    s.update(1.0f);
    EXPECT_EQ(fired, 0);
    s.setPaused(false);
    // The second spent paused is dropped, otherwise this would fire eleven times.
    s.update(0.1f);
    EXPECT_EQ(fired, 1);
}

TEST(CoreScheduler, DueIsTheNearestTimerAndNeverWhilePaused) {
    Scheduler s;
    EXPECT_TRUE(std::isinf(s.secondsUntilDue()));
    s.schedule([](float) {}, 2.0f);
    const TimerId fast = s.schedule([](float) {}, 0.5f);
    s.update(0.2f);
    EXPECT_NEAR(s.secondsUntilDue(), 0.3, 1e-6);
    s.setPaused(true);
    EXPECT_TRUE(std::isinf(s.secondsUntilDue()));
    s.setPaused(false);
    const TimerId every = s.schedule([](float) {}, 0);
    EXPECT_EQ(s.secondsUntilDue(), 0);
    s.cancel(every);
    // At 0.5 s the slow timer still has 1.5 s to go, so the fast one's new interval is the
    // nearest.
    s.update(0.3f);  // the fast one fires and starts its next interval
    EXPECT_NEAR(s.secondsUntilDue(), 0.5, 1e-6);
    // Now at 1.4 s: the fast timer fired at 1.0 and is due at 1.5. With it cancelled, the slow one
    // is left, due at 2.0.
    s.update(0.9f);
    EXPECT_NEAR(s.secondsUntilDue(), 0.1, 1e-6);
    s.cancel(fast);
    EXPECT_NEAR(s.secondsUntilDue(), 0.6, 1e-6);
}
