#pragma once
// Action: a timed change of a node's properties, owned by the node that runs it.
//
// Time enters only through update(dt); each update answers the time it did not use, so a
// sequence hands leftover time on to its next step and one long step ends in the same state
// as many short ones. An action may be started again (start) and then replays from its
// beginning against the target's state at that moment.
#include <limits>

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Begins (or restarts) the action on the target.
    virtual void start(Node& target) {
        target_ = &target;
        cancelled_ = false;
    }
    // Advances by dt seconds; answers the unused time (positive only once done).
    virtual float update(float dt) = 0;
    virtual bool isDone() const = 0;
    // Total length in seconds; infinite for endless actions.
    virtual float duration() const = 0;
    // Stops the action before its end; no later update has any effect.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    static constexpr float kForever = std::numeric_limits<float>::infinity();

protected:
    Node* target_ = nullptr;
    bool cancelled_ = false;
};

// An action of fixed length whose effect is a function of its progress from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float seconds) : duration_(seconds) {}
    void start(Node& target) override;
    float update(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_ > 0 ? duration_ : 0; }
    // Applies the effect at a progress (0 at the start, 1 at the end).
    void applyProgress(float p) { apply(p); }

protected:
    // Captures the starting state from the target.
    virtual void begin() {}
    virtual void apply(float p) = 0;
    // Runs once when the action reaches its end.
    virtual void finish() {}

private:
    float duration_;
    double elapsed_ = 0;  // double, so sixty steps of 1/60 s end a 1 s action exactly
    bool done_ = false;
};

} // namespace engine
