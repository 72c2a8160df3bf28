/*
 * Advances the running scene by time steps, the timers first and the scene's actions after them.
 */
#include "engine/core/Director.h"

#include <limits>

namespace engine {

Scene* Director::runScene(std::unique_ptr<Scene> scene) {
    scene_ = std::move(scene);
    if (scene_) scene_->onEnter();
    return scene_.get();
}

double Director::secondsUntilDue() const {
    if (paused_) return std::numeric_limits<double>::infinity();
    if (scene_ && scene_->hasRunningActions()) return 0;
    return scheduler_.secondsUntilDue();
}

void Director::step(float dt) {
    elapsed_ += dt;
    if (!paused_) {
        scheduler_.update(dt);
        if (scene_) scene_->stepActions(dt);
    }
    // Outside the pause check, so what the scene has deferred is released during a pause too.
    if (scene_) scene_->releaseDeferred();
}

} // namespace engine
