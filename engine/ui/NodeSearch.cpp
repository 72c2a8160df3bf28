/*
 * Searches depth by depth: every recursive call compares a node's direct children before
 * descending, and findNodeByName tests the root first because the helper never looks at its own
 * parent argument.
 */
#include "engine/ui/NodeSearch.h"

namespace engine {
namespace {
Node* searchChildren(const Node& parent, const std::string& name) {
    for (const auto& c : parent.children())
        if (c->name() == name) return c.get();
    for (const auto& c : parent.children())
        if (Node* hit = searchChildren(*c, name)) return hit;
    return nullptr;
}
} // namespace

Node* findNodeByName(Node& root, const std::string& name) {
    if (root.name() == name) return &root;
    return searchChildren(root, name);
}

} // namespace engine
