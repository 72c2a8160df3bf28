#pragma once
// Finding a node by name in a tree.
#include "engine/core/Node.h"

#include <string>

namespace engine {

// The root itself if it has the name; otherwise the first direct child of that name (in the
// order children were added); otherwise the first hit of this same search in each child's
// subtree, in order. So a direct child wins over deeper nodes, and an earlier child's subtree
// over a later one's. nullptr when nothing matches.
Node* findNodeByName(Node& root, const std::string& name);

} // namespace engine
