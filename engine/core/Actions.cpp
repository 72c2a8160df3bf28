/*
 * Changes a node's properties over time and combines such changes into larger ones. A timed action
 * captures the node's state in begin, at each start, and sets the properties from that state and a
 * progress of 0 to 1 in apply. The composites own their children and pass start, update and cancel
 * down to them; the time a child's update hands back decides how much the next step gets. A
 * callback may cancel the very action that is running it, so the composites look at cancelled_
 * again after a child's update.
 */
#include "engine/core/Actions.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The difference is taken as an int, so fading down works too; 255 to 0 at p = 0.5 gives 127.5,
// rounded to 128. A p from 0 to 1 keeps the result within a byte.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float p) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * p));
}

class MoveBy : public IntervalAction {
public:
    MoveBy(float s, Vec2 d) : IntervalAction(s), delta_(d) {}
protected:
    void begin() override { start_ = target_->position(); }
    void apply(float p) override {
        // Starts from the position of this moment, not start_, so an axis with no delta keeps what
        // another action wrote to it.
        Vec2 now = target_->position();
        if (delta_.x != 0) now.x = start_.x + delta_.x * p;
        if (delta_.y != 0) now.y = start_.y + delta_.y * p;
        target_->setPosition(now);
    }
    Vec2 delta_;
    Vec2 start_;
};

class MoveTo : public MoveBy {
public:
    MoveTo(float s, Vec2 t) : MoveBy(s, {}), to_(t) {}
protected:
    void begin() override {
        MoveBy::begin();
        // Worked out at each start, so a restarted move sets off from wherever the node is then.
        delta_ = to_ - start_;
    }
    void apply(float p) override {
        // Writes the target itself, so rounding in start_ + delta_ * p cannot leave the node
        // slightly off.
        if (p >= 1) { target_->setPosition(to_); return; }
        MoveBy::apply(p);
    }
private:
    Vec2 to_;
};

class JumpBy : public IntervalAction {
public:
    JumpBy(float s, Vec2 d, float h, int n) : IntervalAction(s), delta_(d), height_(h), jumps_(n) {}
protected:
    void begin() override { start_ = target_->position(); }
    void apply(float p) override {
        // The progress within the current jump. 4 * frac * (1 - frac) is a parabola, 0 at both
        // ends and 1 in the middle: with two jumps, p = 0.25 gives frac 0.5 and the full height,
        // and p = 0.5 gives frac 0, back on the ground line.
        const float frac = std::fmod(p * static_cast<float>(jumps_), 1.0f);
        const float hop = p >= 1 ? 0 : height_ * 4 * frac * (1 - frac);
        target_->setPosition(start_.x + delta_.x * p, start_.y + delta_.y * p + hop);
    }
private:
    Vec2 delta_, start_;
    float height_;
    int jumps_;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(float s, float deg) : IntervalAction(s), deg_(deg) {}
protected:
    // Each start adds to the rotation reached so far, so a repeated turn goes on instead of
    // jumping back.
    void begin() override { start_ = target_->rotation(); }
    void apply(float p) override { target_->setRotation(start_ + deg_ * p); }
private:
    float deg_, start_ = 0;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float s, float sx, float sy) : IntervalAction(s), toX_(sx), toY_(sy) {}
protected:
    void begin() override { fromX_ = target_->scaleX(); fromY_ = target_->scaleY(); }
    void apply(float p) override {
        target_->setScale(fromX_ + (toX_ - fromX_) * p, fromY_ + (toY_ - fromY_) * p);
    }
private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class TintTo : public IntervalAction {
public:
    TintTo(float s, Color3 c) : IntervalAction(s), to_(c) {}
protected:
    void begin() override { from_ = target_->color(); }
    void apply(float p) override {
        target_->setColor({lerp8(from_.r, to_.r, p), lerp8(from_.g, to_.g, p), lerp8(from_.b, to_.b, p)});
    }
private:
    Color3 to_, from_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(float s, std::uint8_t o) : IntervalAction(s), to_(o) {}
protected:
    void begin() override { from_ = target_->opacity(); }
    void apply(float p) override { target_->setOpacity(lerp8(from_, to_, p)); }
private:
    std::uint8_t to_, from_ = 255;
};

class Blink : public IntervalAction {
public:
    // At least one blink, because apply divides by the count.
    Blink(float s, int n) : IntervalAction(s), blinks_(std::max(1, n)) {}
    void cancel() override {
        // Only a blink still under way gives the visibility back; after its end the node may have
        // been shown or hidden by others. target_ is null if the blink never started.
        if (!isDone() && target_) target_->setVisible(original_);
        IntervalAction::cancel();
    }
protected:
    void begin() override { original_ = target_->isVisible(); }
    void apply(float p) override {
        // Each slice is hidden in its first half and visible in its second. With two blinks a
        // slice is 0.5: p = 0.1 hides, p = 0.3 shows, p = 0.6 hides again. The last apply can
        // leave the node hidden, which finish then puts right.
        const float slice = 1.0f / static_cast<float>(blinks_);
        const float m = std::fmod(p, slice);
        target_->setVisible(m > slice / 2);
    }
    void finish() override { target_->setVisible(original_); }
private:
    int blinks_;
    bool original_ = true;
};

class Delay : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
protected:
    void apply(float) override {}
};

class EaseSineOut : public IntervalAction {
public:
    // The base is initialised before inner_, so the duration is read while the argument still
    // holds the action.
    explicit EaseSineOut(IntervalPtr inner) : IntervalAction(inner->duration()), inner_(std::move(inner)) {}
    void cancel() override { inner_->cancel(); IntervalAction::cancel(); }
protected:
    void begin() override { inner_->start(*target_); }
    void apply(float p) override {
        // The inner action's own clock is not used; it only receives the eased progress, fast at
        // first and slow at the end: 0.5 becomes about 0.71.
        inner_->applyProgress(std::sin(p * std::numbers::pi_v<float> / 2));
    }
private:
    IntervalPtr inner_;
};

class CallFunc : public Action {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void start(Node& t) override { Action::start(t); done_ = false; }
    float update(float dt) override {
        if (done_ || cancelled_) return dt;
        // Set before the call, so an update made from within fn_ cannot run it a second time.
        done_ = true;
        if (fn_) fn_();
        return dt;
    }
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }
private:
    std::function<void()> fn_;
    bool done_ = false;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> s) : steps_(std::move(s)) {
        for (auto& a : steps_) total_ += a->duration();
    }
    void start(Node& t) override {
        Action::start(t);
        index_ = 0;
        // Later steps start only when the one before is done, so each captures the node as its
        // predecessor left it.
        if (!steps_.empty()) steps_[0]->start(t);
    }
    float update(float dt) override {
        while (index_ < steps_.size()) {
            if (cancelled_) return 0;
            // Time left over flows on within the same update: after a delay of 0.2 s, a step of
            // 0.5 s gives the next action 0.3 s.
            dt = steps_[index_]->update(dt);
            // The step may have cancelled this sequence through a callback; the next step must
            // then not start.
            if (cancelled_) return 0;
            if (!steps_[index_]->isDone()) return 0;
            if (++index_ < steps_.size()) steps_[index_]->start(*target_);
        }
        return dt;
    }
    bool isDone() const override { return index_ >= steps_.size(); }
    float duration() const override { return total_; }
    void cancel() override {
        // Steps after this one have not begun, so only the current one needs cancelling.
        if (index_ < steps_.size()) steps_[index_]->cancel();
        Action::cancel();
    }
private:
    std::vector<ActionPtr> steps_;
    std::size_t index_ = 0;
    float total_ = 0;
};

class Parallel : public Action {
public:
    explicit Parallel(std::vector<ActionPtr> s) : steps_(std::move(s)) {
        for (auto& a : steps_) total_ = std::max(total_, a->duration());
    }
    void start(Node& t) override {
        Action::start(t);
        elapsed_ = 0;
        for (auto& a : steps_) a->start(t);
    }
    float update(float dt) override {
        if (cancelled_) return dt;
        elapsed_ += dt;
        for (auto& a : steps_) {
            // Every unfinished child gets the full dt; what it hands back is ignored, since the
            // longest child decides the time left.
            if (!a->isDone()) a->update(dt);
            if (cancelled_) return 0;
        }
        // With children of 1 s and 0.4 s, two updates of 0.75 s make 1.5 s elapsed and leave 0.5
        // s.
        return isDone() ? std::max(0.0f, elapsed_ - total_) : 0;
    }
    bool isDone() const override {
        return std::all_of(steps_.begin(), steps_.end(), [](const ActionPtr& a) { return a->isDone(); });
    }
    float duration() const override { return total_; }
    void cancel() override {
        for (auto& a : steps_) a->cancel();
        Action::cancel();
    }
private:
    std::vector<ActionPtr> steps_;
    float elapsed_ = 0, total_ = 0;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr a) : inner_(std::move(a)) {}
    void start(Node& t) override { Action::start(t); inner_->start(t); }
    float update(float dt) override {
        // A cycle of zero length restarts at most once a frame.
        bool restarted = false;
        // One long update may span several cycles: an inner action of 0.3 s given 0.7 s runs twice
        // in full and enters its third cycle with 0.1 s.
        while (!cancelled_) {
            dt = inner_->update(dt);
            if (cancelled_ || !inner_->isDone()) break;
            // An inner action without length hands back all its time, so the loop would not end
            // without this.
            if (restarted && inner_->duration() <= 0) break;
            inner_->start(*target_);
            restarted = true;
            if (dt <= 0) break;
        }
        return 0;
    }
    bool isDone() const override { return false; }
    float duration() const override { return kForever; }
    void cancel() override { inner_->cancel(); Action::cancel(); }
private:
    ActionPtr inner_;
};

} // namespace

IntervalPtr moveBy(float s, Vec2 d) { return std::make_unique<MoveBy>(s, d); }
IntervalPtr moveTo(float s, Vec2 t) { return std::make_unique<MoveTo>(s, t); }
IntervalPtr jumpBy(float s, Vec2 d, float h, int n) { return std::make_unique<JumpBy>(s, d, h, n); }
IntervalPtr rotateBy(float s, float deg) { return std::make_unique<RotateBy>(s, deg); }
IntervalPtr scaleTo(float s, float k) { return std::make_unique<ScaleTo>(s, k, k); }
IntervalPtr scaleTo(float s, float sx, float sy) { return std::make_unique<ScaleTo>(s, sx, sy); }
IntervalPtr tintTo(float s, Color3 c) { return std::make_unique<TintTo>(s, c); }
IntervalPtr blink(float s, int n) { return std::make_unique<Blink>(s, n); }
IntervalPtr fadeTo(float s, std::uint8_t o) { return std::make_unique<FadeTo>(s, o); }
// Fades from the opacity the node has at the start, without setting it to 0 first.
IntervalPtr fadeIn(float s) { return fadeTo(s, 255); }
IntervalPtr fadeOut(float s) { return fadeTo(s, 0); }
IntervalPtr delayTime(float s) { return std::make_unique<Delay>(s); }
IntervalPtr easeSineOut(IntervalPtr inner) { return std::make_unique<EaseSineOut>(std::move(inner)); }
ActionPtr callFunc(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
ActionPtr sequence(std::vector<ActionPtr> s) { return std::make_unique<Sequence>(std::move(s)); }
ActionPtr parallel(std::vector<ActionPtr> s) { return std::make_unique<Parallel>(std::move(s)); }
ActionPtr repeatForever(ActionPtr a) { return std::make_unique<RepeatForever>(std::move(a)); }
ActionPtr delayedCall(float s, std::function<void()> fn) {
    // The template overload moves both actions into a vector; an initializer list would have to
    // copy them.
    return sequence(delayTime(s), callFunc(std::move(fn)));
}

} // namespace engine
