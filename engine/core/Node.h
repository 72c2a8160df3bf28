#pragma once
// Node: the element of the scene graph.
//
// A node owns its children (std::unique_ptr) and its running actions. Positions are in the
// parent's coordinates, y growing upward; the anchor is a fraction of the content size and
// marks the point that sits at the position. Rotation is in degrees, clockwise.
//
// Removal is safe from inside any call-back: a removed node leaves its parent at once (no
// lookup, drawing or touch sees it again and its actions and those of its subtree stop), but
// while it belongs to a scene its memory is released only at the end of the scene's current
// step, so a call-back running on it may finish.
#include "engine/core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scene;
struct TouchEvent;

using ActionId = std::uint64_t;
inline constexpr int kNoTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    // Adds the child (taking ownership) and returns it as an observer pointer.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0, int tag = kNoTag) {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    // Takes the child out of the tree and hands its ownership to the caller.
    std::unique_ptr<Node> detachChild(Node* child);

    Node* parent() const { return parent_; }
    // Children in the order they were added (the oldest first).
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // The oldest child with this tag, or nullptr.
    Node* getChildByTag(int tag) const;
    // The oldest direct child with this name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    // The scene this node belongs to, or nullptr while it is not in one.
    Scene* scene() const { return scene_; }
    // Children sorted for drawing: by z-order, then by the order they were added.
    const std::vector<Node*>& drawOrder() const;

    // --- properties ---
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int zOrder() const { return z_; }
    void setZOrder(int z);
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    Vec2 position() const { return pos_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    Size size() const { return size_; }
    void setSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o);
    Color3 color() const { return color_; }
    void setColor(Color3 c);

    // Transform from this node's own coordinates to its parent's.
    Affine localTransform() const;
    // Transform from this node's own coordinates to the root's.
    Affine worldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The node's rectangle in its parent's coordinates (unrotated bounding box).
    bool containsWorldPoint(Vec2 world) const;

    // --- actions ---
    // Starts the action on this node; a zero-length beginning completes within this call.
    ActionId runAction(std::unique_ptr<Action> action);
    void stopAction(ActionId id);
    void stopAllActions();
    bool isActionRunning(ActionId id) const;
    std::size_t runningActionCount() const;
    // Advances this node's actions (called by the scene's step).
    void stepActions(float dt);
    // Per-node pause: actions stand still and touches are not delivered.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // --- touch ---
    using TouchHandler = std::function<bool(Node&, const TouchEvent&)>;
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool swallowsTouches() const { return swallow_; }
    void setTouchHandler(TouchHandler h) { touchHandler_ = std::move(h); }
    // Delivers one touch event; the default calls the handler. Answers whether it claimed it.
    virtual bool onTouch(const TouchEvent& ev);
    // Whether a point in root coordinates falls on this node.
    virtual bool hitTest(Vec2 world) const { return containsWorldPoint(world); }

    // --- drawing ---
    // Draws the node itself (not its children) with the given root transform and opacity.
    virtual void draw(Renderer&, const Affine&, std::uint8_t) const {}

    // Marks the tree that holds this node as changed since its last drawing.
    void markDirty();
    // A token that turns false when the node is destroyed (see NodeRef).
    std::shared_ptr<bool> lifeToken() const;

protected:
    // Used by Scene to belong to itself.
    void setSceneSelf();

private:
    friend class Scene;  // keeps the list of nodes with actions and their step order
    struct RunningAction;
    void adopt(std::unique_ptr<Node> child, int z, int tag);
    void setSceneRecursive(Scene* s);
    void stopActionsRecursive();
    void compactActions();
    // A change of position, anchor, size, scale or rotation.
    void placed();
    Affine computeLocalTransform() const;

    // What drawing reads of every visible node, side by side: a drawn frame walks the tree
    // from node to node, and few cache lines a node keep that walk short.
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable Affine local_;  // localTransform(), kept until the node is placed anew
    Size size_;
    Color3 color_;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    mutable bool localValid_ = false;
    mutable bool drawOrderValid_ = true;

    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    Vec2 pos_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int z_ = 0;
    std::uint64_t arrival_ = 0;
    std::uint64_t nextArrival_ = 0;
    int tag_ = kNoTag;
    std::string name_;

    std::vector<std::unique_ptr<RunningAction>> actions_;
    ActionId nextActionId_ = 1;
    int actionDepth_ = 0;
    bool paused_ = false;

    bool touchEnabled_ = false;
    bool swallow_ = true;
    TouchHandler touchHandler_;
    mutable std::shared_ptr<bool> life_;

    // Kept by the scene: the slot in its list of nodes with actions (-1: none), the place
    // in the tree's pre-order as numbered for a step, and the last step that reached it.
    int activeSlot_ = -1;
    std::uint64_t orderEpoch_ = 0;
    std::size_t orderIndex_ = 0;
    std::uint64_t steppedIn_ = 0;

protected:
    bool dirty_ = true;  // meaningful on the root of a tree
};

} // namespace engine
