#pragma once
// Scene: the root of a node tree that the Director runs.
//
// It steps the actions of its nodes and is the stated point where removed nodes are
// released: nodes removed during a step (or a touch) are destroyed by releaseDeferred(),
// which the Director calls at the end of every frame.
#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    explicit Scene(Size canvas);
    ~Scene() override;

    // Advances the actions of every node of the tree that is not paused.
    void stepActions(float dt);
    // Whether a node of the tree that is not paused has an action running (the next step
    // may change what shows).
    bool hasRunningActions() const;
    void deferRelease(std::unique_ptr<Node> node);
    void releaseDeferred();
    // Whether anything visible changed since the last clearDirty().
    bool isDirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    // Called once when the scene becomes the running scene.
    virtual void onEnter() {}

private:
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Node*> snapshot_;
};

} // namespace engine
