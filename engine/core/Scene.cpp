#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(Size canvas) {
    setSize(canvas);
    setSceneSelf();
}

Scene::~Scene() {
    // Children first, while the graveyard still exists for their removal.
    removeAllChildren();
    graveyard_.clear();
}

void Scene::noteActive(Node& n) {
    if (n.activeSlot_ >= 0) return;
    n.activeSlot_ = static_cast<int>(active_.size());
    active_.push_back(&n);
    dueValid_ = false;
    // Reached later in the step under way, where the tree stood at its start.
    if (stepping_ && n.orderEpoch_ == orderEpoch_ && n.orderIndex_ > reached_) {
        late_.push_back(&n);
        std::push_heap(late_.begin(), late_.end(), laterInOrder);
    }
}

void Scene::forgetActive(Node& n) {
    const auto slot = static_cast<std::size_t>(n.activeSlot_);
    active_[slot] = active_.back();
    active_[slot]->activeSlot_ = static_cast<int>(slot);
    active_.pop_back();
    n.activeSlot_ = -1;
    dueValid_ = false;
}

bool Scene::laterInOrder(const Node* a, const Node* b) { return a->orderIndex_ > b->orderIndex_; }

void Scene::number(Node& n, std::size_t& next) {
    n.orderEpoch_ = orderEpoch_;
    n.orderIndex_ = next++;
    for (auto& c : n.children_) number(*c, next);
}

void Scene::numberTree() {
    ++orderEpoch_;
    std::size_t next = 0;
    number(*this, next);
    orderValid_ = true;
    dueValid_ = false;
}

Node* Scene::nextDue() {
    const bool fromLate = !late_.empty() && (nextDue_ == due_.size() || laterInOrder(due_[nextDue_], late_.front()));
    if (fromLate) {
        std::pop_heap(late_.begin(), late_.end(), laterInOrder);
        Node* n = late_.back();
        late_.pop_back();
        return n;
    }
    return nextDue_ < due_.size() ? due_[nextDue_++] : nullptr;
}

void Scene::stepActions(float dt) {
    if (stepping_) return;  // a step is not re-entered from its own call-backs
    if (!orderValid_) numberTree();
    ++stepSerial_;
    if (!dueValid_) {
        due_.assign(active_.begin(), active_.end());
        std::sort(due_.begin(), due_.end(), [](const Node* a, const Node* b) { return laterInOrder(b, a); });
        dueValid_ = true;
    }
    nextDue_ = 0;
    reached_ = 0;
    late_.clear();
    struct Stepping {
        bool& on;
        explicit Stepping(bool& s) : on(s) { on = true; }
        ~Stepping() { on = false; }
    } stepping(stepping_);
    for (Node* n = nextDue(); n; n = nextDue()) {
        reached_ = n->orderIndex_;
        // A node removed during the step stays in memory until its end; a node moved is
        // reached once, where it stood.
        if (n->scene() != this || n->steppedIn_ == stepSerial_) continue;
        n->steppedIn_ = stepSerial_;
        n->stepActions(dt);
    }
}

bool Scene::hasRunningActions() const {
    return std::any_of(active_.begin(), active_.end(),
                       [](const Node* n) { return !n->isPaused() && n->runningActionCount() > 0; });
}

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
