/*
 * Draws a filled rectangle of the node's size and colour, with the alpha handed to draw.
 */
#include "engine/core/ColorRect.h"

#include "engine/render/Renderer.h"

namespace engine {

ColorRect::ColorRect(Color4 c, Size s) {
    setSize(s);
    setColor(c.rgb());
    setOpacity(c.a);
}

void ColorRect::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    const Color3 c = color();
    r.fillRect(world, size(), {c.r, c.g, c.b, alpha});
}

} // namespace engine
