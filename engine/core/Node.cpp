/*
 * Links nodes into a tree, caches their placement and draw order, and runs their actions. Setters
 * that alter the picture flag the root through markDirty(); those that alter placement also drop
 * the cached local transform. Adding or detaching a child passes the scene pointer down its
 * subtree and makes the scene renumber its step order. A finished or stopped action is first
 * marked not alive, and compactActions() erases it once no start or update on this node is still
 * on the stack.
 */
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
// Keeps a nesting counter right when a call-back throws through it.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

// Held by pointer in actions_, so an action started from a call-back may grow the vector without
// moving the entry being run.
struct Node::RunningAction {
    ActionId id;
    std::unique_ptr<Action> action;
    bool alive = true;
};

Node::Node() = default;

Node::~Node() {
    if (life_) *life_ = false;
    // A listed node takes itself off the scene's list, which would otherwise keep a dangling
    // pointer. A Scene skips this for itself, because its own members are already destroyed when
    // this base destructor runs.
    if (activeSlot_ >= 0 && scene_ && scene_ != this) scene_->forgetActive(*this);
}

std::shared_ptr<bool> Node::lifeToken() const {
    if (!life_) life_ = std::make_shared<bool>(true);
    return life_;
}

void Node::adopt(std::unique_ptr<Node> child, int z, int tag) {
    if (!child) return;
    if (child->parent_) return;  // a node has one parent
    child->parent_ = this;
    child->z_ = z;
    // Without a tag argument the child keeps the one it got from setTag().
    if (tag != kNoTag) child->tag_ = tag;
    child->arrival_ = nextArrival_++;
    Node* raw = child.get();
    children_.push_back(std::move(child));
    drawOrderValid_ = false;
    if (scene_) {
        scene_->treeChanged();
        raw->setSceneRecursive(scene_);
    }
    markDirty();
}

// Finds direct children only; for any other pointer the tree stays as it is and the answer is
// nullptr. Unlike removeChild(), it leaves the actions in place, so they go on once the node is
// adopted into a scene again.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    if (scene_) scene_->treeChanged();
    owned->parent_ = nullptr;
    owned->setSceneRecursive(nullptr);
    drawOrderValid_ = false;
    markDirty();
    return owned;
}

void Node::removeChild(Node* child) {
    Scene* s = scene_;
    std::unique_ptr<Node> owned = detachChild(child);
    if (!owned) return;
    owned->stopActionsRecursive();
    // Outside a scene nothing defers the release, and the child is destroyed when this call
    // returns.
    if (s) s->deferRelease(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back().get());
}

void Node::setSceneSelf() { scene_ = static_cast<Scene*>(this); }

void Node::setSceneRecursive(Scene* s) {
    // The slot is an index into the old scene's list, so it must be given up before scene_
    // changes. The new scene hands out its own slot if the node brings actions along.
    if (activeSlot_ >= 0) scene_->forgetActive(*this);
    scene_ = s;
    if (s && !actions_.empty()) s->noteActive(*this);
    for (auto& c : children_) c->setSceneRecursive(s);
}

void Node::stopActionsRecursive() {
    stopAllActions();
    for (auto& c : children_) c->stopActionsRecursive();
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

const std::vector<Node*>& Node::drawOrder() const {
    if (!drawOrderValid_ || drawOrder_.size() != children_.size()) {
        drawOrder_.clear();
        for (auto& c : children_) drawOrder_.push_back(c.get());
        // children_ is in order of age, so a stable sort keeps the older first among equals:
        // children added with z 1, 0, 1 are drawn second, first, third.
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                         [](const Node* a, const Node* b) { return a->z_ < b->z_; });
        drawOrderValid_ = true;
    }
    return drawOrder_;
}

void Node::setZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // The cached order that depends on this z belongs to the parent, not to this node.
    if (parent_) parent_->drawOrderValid_ = false;
    markDirty();
}

void Node::setVisible(bool v) { if (v != visible_) { visible_ = v; markDirty(); } }
void Node::setPosition(Vec2 p) { if (!(p == pos_)) { pos_ = p; placed(); } }
void Node::setAnchor(Vec2 a) { if (!(a == anchor_)) { anchor_ = a; placed(); } }
void Node::setSize(Size s) { if (!(s == size_)) { size_ = s; placed(); } }
void Node::setScale(float sx, float sy) {
    if (sx != scaleX_ || sy != scaleY_) { scaleX_ = sx; scaleY_ = sy; placed(); }
}
void Node::setRotation(float d) { if (d != rotation_) { rotation_ = d; placed(); } }

void Node::placed() {
    localValid_ = false;
    markDirty();
}
void Node::setOpacity(std::uint8_t o) { if (o != opacity_) { opacity_ = o; markDirty(); } }
void Node::setColor(Color3 c) { if (!(c == color_)) { color_ = c; markDirty(); } }

void Node::markDirty() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    n->dirty_ = true;
}

Affine Node::localTransform() const {
    if (!localValid_) {
        local_ = computeLocalTransform();
        localValid_ = true;
    }
    return local_;
}

Affine Node::computeLocalTransform() const {
    // Positive angles turn counter-clockwise when y grows upward, hence the minus sign.
    const float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;  // clockwise
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float ax = anchor_.x * size_.width, ay = anchor_.y * size_.height;
    Affine m;
    m.a = cs * scaleX_;
    m.b = sn * scaleX_;
    m.c = -sn * scaleY_;
    m.d = cs * scaleY_;
    // Shifts the node so that its scaled and rotated anchor point lands on pos_. Unrotated, with
    // size 100 by 50, scale 2, anchor 0.5, 0.5 and position 200, 100, ax and ay are 50 and 25,
    // which gives tx 100 and ty 50.
    m.tx = pos_.x - (m.a * ax + m.c * ay);
    m.ty = pos_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::worldTransform() const {
    Affine m = localTransform();
    // Each ancestor goes on the left, because its transform applies after those of the nodes below
    // it.
    for (const Node* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldTransform().inverse().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return worldTransform().apply(local); }

// The test is made in the node's own coordinates, so it follows the rotation and scale of the node
// and its ancestors. Points on the edges count as inside.
bool Node::containsWorldPoint(Vec2 world) const {
    const Vec2 p = convertToNodeSpace(world);
    return p.x >= 0 && p.y >= 0 && p.x <= size_.width && p.y <= size_.height;
}

ActionId Node::runAction(std::unique_ptr<Action> action) {
    // Ids start at 1, so 0 never names an action.
    if (!action) return 0;
    const ActionId id = nextActionId_++;
    actions_.push_back(std::make_unique<RunningAction>(RunningAction{id, std::move(action)}));
    if (activeSlot_ < 0 && scene_) scene_->noteActive(*this);
    RunningAction* ra = actions_.back().get();
    {
        DepthGuard guard(actionDepth_);
        try {
            ra->action->start(*this);
            ra->action->update(0);
        } catch (...) {
            ra->alive = false;
            throw;
        }
        // An action that is done at once is erased below, unless an outer call still walks the
        // list; the returned id may therefore already be out of use.
        if (ra->action->isDone() || ra->action->isCancelled()) ra->alive = false;
    }
    compactActions();
    return id;
}

void Node::stepActions(float dt) {
    // Read once per step: a pause() from a call-back does not hold back this node's remaining
    // actions until the next step.
    if (paused_ || actions_.empty()) return;
    {
        DepthGuard guard(actionDepth_);
        // Actions that call-backs add go to the end, beyond n, and so wait for the next step;
        // runAction() has already given them their update(0).
        const std::size_t n = actions_.size();
        for (std::size_t i = 0; i < n && i < actions_.size(); ++i) {
            RunningAction* ra = actions_[i].get();
            if (!ra->alive) continue;
            try {
                ra->action->update(dt);
            } catch (...) {
                // An action that throws before it is done stays alive, unless it was stopped
                // meanwhile, and is updated again in the next step.
                if (ra->action->isDone()) ra->alive = false;
                throw;
            }
            if (ra->action->isDone() || ra->action->isCancelled()) ra->alive = false;
        }
    }
    compactActions();
}

void Node::stopAction(ActionId id) {
    for (auto& ra : actions_) {
        if (ra->id == id && ra->alive) {
            ra->alive = false;
            ra->action->cancel();
        }
    }
    compactActions();
}

void Node::stopAllActions() {
    for (auto& ra : actions_) {
        if (ra->alive) {
            ra->alive = false;
            ra->action->cancel();
        }
    }
    compactActions();
}

bool Node::isActionRunning(ActionId id) const {
    // Dead entries may still wait for compactActions(), so the id alone does not prove that the
    // action runs.
    return std::any_of(actions_.begin(), actions_.end(),
                       [id](const std::unique_ptr<RunningAction>& ra) { return ra->id == id && ra->alive; });
}

std::size_t Node::runningActionCount() const {
    return static_cast<std::size_t>(std::count_if(actions_.begin(), actions_.end(),
                       [](const std::unique_ptr<RunningAction>& ra) { return ra->alive; }));
}

void Node::compactActions() {
    // runAction() and stepActions() hold raw pointers to entries while the depth is above zero, so
    // erasing waits for the outermost of them.
    if (actionDepth_ > 0) return;
    std::erase_if(actions_, [](const std::unique_ptr<RunningAction>& ra) { return !ra->alive; });
    // A slot of 0 or more implies that scene_ is set, since only a scene gives out slots and
    // setSceneRecursive() returns them before changing scene_.
    if (actions_.empty() && activeSlot_ >= 0) scene_->forgetActive(*this);
}

bool Node::onTouch(const TouchEvent& ev) {
    if (touchHandler_) return touchHandler_(*this, ev);
    // A node without a handler still claims the touch.
    return true;
}

} // namespace engine
