#pragma once
// Renderer: what nodes draw with. Coordinates are canvas points, y up; the renderer maps
// them to its target's pixels.
#include "engine/core/Types.h"

namespace engine {

class Image;
class Node;

class Renderer {
public:
    virtual ~Renderer() = default;
    // A rectangle of the given size in node space, placed by the node's world transform.
    virtual void fillRect(const Affine& world, Size size, Color4 color) = 0;
    // An image stretched over a rectangle of the given size in node space.
    virtual void drawImage(const Image& image, const Affine& world, Size size, Color3 tint,
                           std::uint8_t alpha) = 0;
    // Target pixels per canvas point (text is rasterised at this scale).
    virtual float pixelsPerPoint() const { return 1; }
};

// Draws a tree: each visible node after its parent, children by z-order then age.
void drawTree(const Node& root, Renderer& r);

} // namespace engine
