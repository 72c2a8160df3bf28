/*
 * Walks the tree depth first, drawing a node before its children and multiplying its transform
 * onto its parent's. An invisible node hides its whole subtree.
 */
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
void visit(const Node& n, const Affine& parentWorld, Renderer& r) {
    if (!n.isVisible()) return;
    const Affine world = parentWorld * n.localTransform();
    n.draw(r, world, n.opacity());
    for (const Node* c : n.drawOrder()) visit(*c, world, r);
}
} // namespace

void drawTree(const Node& root, Renderer& r) { visit(root, Affine{}, r); }

} // namespace engine
