/*
 * Keeps repeating timers in a list and fires them as update() is fed time. Cancelling only marks a
 * timer dead; the outermost update() erases the marked ones as it ends, so indices and references
 * stay good while call-backs run.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

TimerId Scheduler::schedule(Callback fn, float interval) {
    const TimerId id = nextId_++;
    // A negative interval becomes 0, which fires on every update.
    timers_.push_back(Timer{id, std::move(fn), std::max(0.0f, interval)});
    return id;
}

Scheduler::Timer* Scheduler::find(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id && t.alive) return &t;
    return nullptr;
}

void Scheduler::cancel(TimerId id) {
    if (Timer* t = find(id)) t->alive = false;
}

bool Scheduler::isScheduled(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [id](const Timer& t) { return t.id == id && t.alive; });
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

double Scheduler::secondsUntilDue() const {
    double due = std::numeric_limits<double>::infinity();
    if (paused_) return due;
    for (const Timer& t : timers_)
        if (t.alive) due = std::min(due, std::max(0.0, static_cast<double>(t.interval) - t.elapsed));
    return due;
}

void Scheduler::update(float dt) {
    if (paused_) return;
    // A destructor does the clean-up so that the depth is also restored when a call-back throws.
    struct Guard {
        Scheduler& s;
        explicit Guard(Scheduler& sc) : s(sc) { ++s.depth_; }
        ~Guard() {
            if (--s.depth_ == 0) std::erase_if(s.timers_, [](const Timer& t) { return !t.alive; });
        }
    } guard(*this);
    // The timers present now: those a call-back adds come after them.
    const std::size_t present = timers_.size();
    for (std::size_t i = 0; i < present; ++i) {
        Timer& t = timers_[i];
        if (!t.alive) continue;
        if (t.interval <= 0) {
            t.fn(dt);
            continue;
        }
        t.elapsed += dt;
        // The tolerance keeps a rounding error from delaying a firing by a whole step. With
        // interval 0.5 and dt 1.2 from zero, the timer fires twice and keeps about 0.2. The
        // conditions are tested before each firing, so a call-back that cancels its timer or
        // pauses the scheduler ends the catch-up.
        while (t.alive && t.elapsed >= t.interval - 1e-6 && !paused_) {
            // Deducted before the call, so a call-back that throws is not repeated for the same
            // interval.
            t.elapsed -= t.interval;
            t.fn(t.interval);
        }
    }
}

} // namespace engine
