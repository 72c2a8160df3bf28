/*
 * Stretches the edge picture by the ratio of the block's size to its own, separately in width and
 * height, and hands it to the block as a tagged child.
 */
#include "board/BlockEdge.h"

#include "engine/core/Sprite.h"
#include "engine/render/Assets.h"

#include <memory>

namespace {
constexpr int kEdgeZ = 0;  // the symbol stands above it at 1
}

void addBlockEdge(engine::Node& block, engine::Assets& assets) {
    auto edge = std::make_unique<engine::Sprite>(assets.image("block_edge.png"));
    const engine::Size own = edge->size();
    const engine::Size box = block.size();
    // Keeps the divisions below from a zero size; the block then goes without an edge.
    if (own.width <= 0 || own.height <= 0 || box.width <= 0 || box.height <= 0) return;
    edge->setAnchor({0, 0});
    edge->setScale(box.width / own.width, box.height / own.height);
    block.addChild(std::move(edge), kEdgeZ, BLOCK_EDGE_TAG);
}
