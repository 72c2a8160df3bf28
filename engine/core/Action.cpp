#include "engine/core/Action.h"

namespace engine {

void IntervalAction::start(Node& target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    begin();
}

float IntervalAction::update(float dt) {
    if (done_ || cancelled_) return dt;
    // Steps within a microsecond of the end count as reaching it (accumulated rounding).
    constexpr double kEpsilon = 1e-6;
    elapsed_ += dt;
    if (elapsed_ >= static_cast<double>(duration_) - kEpsilon) {
        apply(1.0f);
        done_ = true;
        finish();
        const double left = duration_ > 0 ? elapsed_ - duration_ : elapsed_;
        return static_cast<float>(left > 0 ? left : 0);
    }
    apply(static_cast<float>(elapsed_ / duration_));
    return 0;
}

} // namespace engine
