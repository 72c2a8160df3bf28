#include "engine/core/Scene.h"

namespace engine {
namespace {
void collect(Node& n, std::vector<Node*>& out) {
    out.push_back(&n);
    for (auto& c : n.children()) collect(*c, out);
}

bool anyRunning(const Node& n) {
    if (!n.isPaused() && n.runningActionCount() > 0) return true;
    for (auto& c : n.children())
        if (anyRunning(*c)) return true;
    return false;
}
} // namespace

Scene::Scene(Size canvas) {
    setSize(canvas);
    setSceneSelf();
}

Scene::~Scene() {
    // Children first, while the graveyard still exists for their removal.
    removeAllChildren();
    graveyard_.clear();
}

void Scene::stepActions(float dt) {
    snapshot_.clear();
    collect(*this, snapshot_);
    for (Node* n : snapshot_)
        if (n->scene() == this) n->stepActions(dt);
}

bool Scene::hasRunningActions() const { return anyRunning(*this); }

void Scene::deferRelease(std::unique_ptr<Node> node) { graveyard_.push_back(std::move(node)); }

void Scene::releaseDeferred() {
    // Destroying a node may remove further nodes; loop until nothing is left.
    while (!graveyard_.empty()) {
        auto dying = std::move(graveyard_);
        graveyard_.clear();
        dying.clear();
    }
}

} // namespace engine
