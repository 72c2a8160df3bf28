#pragma once
// Scheduler: repeating global timers that belong to no node.
//
// Whoever schedules a timer keeps its handle and cancels it (also from inside its own
// call-back). A timer accumulates elapsed time and fires once per whole interval, so a long
// step fires it as often as it should; interval 0 fires once every step. Timers added during
// an update first run in the next one.
#include <cstdint>
#include <deque>
#include <functional>

namespace engine {

using TimerId = std::uint64_t;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    TimerId schedule(Callback fn, float intervalSeconds);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    std::size_t count() const;
    // The switch that pauses every timer.
    void setPaused(bool p) { paused_ = p; }
    bool isPaused() const { return paused_; }
    void update(float dt);
    // Seconds until the next timer fires: 0 when one fires every step, infinity when none
    // is scheduled or the timers are paused.
    double secondsUntilDue() const;

private:
    struct Timer {
        TimerId id;
        Callback fn;
        float interval;
        double elapsed = 0;  // double, so sixty steps of 1/60 s make a whole second
        bool alive = true;
    };
    Timer* find(TimerId id);
    // A deque: a call-back that schedules a timer leaves the running one where it is.
    // Cancelled timers are erased when no update is under way.
    std::deque<Timer> timers_;
    TimerId nextId_ = 1;
    bool paused_ = false;
    int depth_ = 0;
};

} // namespace engine
