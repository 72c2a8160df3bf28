#pragma once
// The block edge: a soft bevel ("block_edge.png": a light top and left, a darker bottom and
// right, a thin dark rim) laid over a board block, stretched to its size, so that every block
// reads as one even beside a block of its own colour. It is a child of the block: it moves,
// turns, jumps and blinks with it, and being neutral light and shade it reads over whatever
// colour the block is tinted to. Under the colour-blind symbol.
namespace engine {
class Assets;
class Node;
} // namespace engine

constexpr int BLOCK_EDGE_TAG = 951;

void addBlockEdge(engine::Node& block, engine::Assets& assets);
