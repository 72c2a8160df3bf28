#pragma once
// Director: runs the one scene, owns the scheduler and the engine-wide pause.
//
// Time enters the engine only through step(dt). While the engine is paused, actions,
// delayed calls and timers stand still; touches are still delivered.
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

#include <memory>

namespace engine {

class Director {
public:
    // Makes the scene the running scene at once and sends it its enter event.
    Scene* runScene(std::unique_ptr<Scene> scene);
    Scene* runningScene() const { return scene_.get(); }
    Scheduler& scheduler() { return scheduler_; }

    void step(float dt);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Whether a scene replacement is under way (a transition between scenes).
    bool isReplacingScene() const { return replacing_; }
    void setReplacingScene(bool r) { replacing_ = r; }
    // Seconds of game time until the next step may change something: 0 while an action
    // runs, the next timer's time otherwise, infinity when nothing is due (or all is paused).
    // A step of less than that changes nothing that shows.
    double secondsUntilDue() const;
    // Total time stepped so far, paused or not.
    double elapsed() const { return elapsed_; }

private:
    std::unique_ptr<Scene> scene_;
    Scheduler scheduler_;
    bool paused_ = false;
    bool replacing_ = false;
    double elapsed_ = 0;
};

} // namespace engine
