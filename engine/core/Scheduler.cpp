#include "engine/core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

TimerId Scheduler::schedule(Callback fn, float interval) {
    const TimerId id = nextId_++;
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
    struct Guard {
        Scheduler& s;
        explicit Guard(Scheduler& sc) : s(sc) { ++s.depth_; }
        ~Guard() {
            if (--s.depth_ == 0) std::erase_if(s.timers_, [](const Timer& t) { return !t.alive; });
        }
    } guard(*this);
    // Iterate over the ids present now: a call-back may add or cancel timers.
    std::vector<TimerId> ids;
    ids.reserve(timers_.size());
    for (auto& t : timers_) ids.push_back(t.id);
    for (TimerId id : ids) {
        Timer* t = find(id);
        if (!t) continue;
        if (t->interval <= 0) {
            Callback fn = t->fn;  // the timer may be cancelled inside
            fn(dt);
            continue;
        }
        t->elapsed += dt;
        while ((t = find(id)) && t->elapsed >= t->interval - 1e-6 && !paused_) {
            t->elapsed -= t->interval;
            const float interval = t->interval;
            Callback fn = t->fn;
            fn(interval);
        }
    }
}

} // namespace engine
