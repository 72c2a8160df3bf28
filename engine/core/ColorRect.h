#pragma once
// ColorRect: a solid colour rectangle; its colour is the node colour, its alpha the opacity.
#include "engine/core/Node.h"

namespace engine {

class ColorRect : public Node {
public:
    ColorRect(Color4 color, Size size);
    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;
};

} // namespace engine
