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
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        apply(1.0f);
        done_ = true;
        finish();
        return duration_ > 0 ? elapsed_ - duration_ : elapsed_;
    }
    apply(elapsed_ / duration_);
    return 0;
}

} // namespace engine
