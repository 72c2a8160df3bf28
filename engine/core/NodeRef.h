#pragma once
// NodeRef: an observer of a node that answers nullptr once the node has been destroyed.
#include "engine/core/Node.h"

#include <memory>

namespace engine {

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* n) : node_(n), life_(n ? n->lifeToken() : nullptr) {}  // NOLINT: implicit by design
    Node* get() const { return (node_ && life_ && *life_) ? node_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    void reset() { node_ = nullptr; life_.reset(); }
private:
    Node* node_ = nullptr;
    std::shared_ptr<bool> life_;
};

} // namespace engine
