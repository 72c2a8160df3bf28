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

    // Advances the actions of every node of the tree that is not paused, in the tree's
    // pre-order (each node before its children, children by age) as it stood when the step
    // began: a node added during the step waits for the next one, a removed one is left out,
    // a moved one runs where it stood, and an action started during the step on a node not
    // reached yet runs in it. Only the nodes that have actions are visited; the tree is
    // walked again only after it changed.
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
    friend class Node;
    // A node of the tree got its first action, or joined the tree with actions.
    void noteActive(Node& n);
    // A node has no actions left, or leaves the tree.
    void forgetActive(Node& n);
    // A node was added to or taken from the tree: the step order is numbered anew.
    void treeChanged() { orderValid_ = false; }
    void numberTree();
    void number(Node& n, std::size_t& next);
    // Heap order of the late nodes: the one earliest in the tree on top.
    static bool laterInOrder(const Node* a, const Node* b);
    // The next node due in the step under way (the sorted ones and the late ones merged).
    Node* nextDue();

    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Node*> active_;  // the nodes of the tree that have actions, in no order
    bool orderValid_ = false;
    std::uint64_t orderEpoch_ = 0;  // the numbering of the tree the last step went by
    std::uint64_t stepSerial_ = 0;
    // The step under way: the nodes with actions at its start by pre-order (kept for the
    // next step while the list and the numbering stand), the place reached, and the nodes
    // given actions since that come later (a heap).
    bool stepping_ = false;
    std::vector<Node*> due_;
    bool dueValid_ = false;
    std::size_t nextDue_ = 0;
    std::size_t reached_ = 0;
    std::vector<Node*> late_;
};

} // namespace engine
