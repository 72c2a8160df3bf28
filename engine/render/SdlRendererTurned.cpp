// SdlRenderer's turned copies: pictures drawn turned by SDL's copy with an angle (see
// SdlRenderer.h).
#include "engine/render/SdlRenderer.h"

#include "engine/render/PixelGeometry.h"

#include <cmath>
#include <numbers>

namespace engine {

// The image's columns run along pixel y (down when m.b > 0) and its rows downward along pixel x
// (leftward when m.c > 0). The software renderer would take such a quad as a plain rectangle
// and drop its turn, so it is a turned copy: the unturned rectangle about the same centre,
// flipped, then turned clockwise. `op.rect` holds the pixel rectangle it covers.
void SdlRenderer::quarterTurned(Op& op, const Affine& m) {
    const float w = static_cast<float>(op.rect.h), h = static_cast<float>(op.rect.w);
    op.turned = {op.rect.x + (op.rect.w - w) / 2, op.rect.y + (op.rect.h - h) / 2, w, h};
    const bool down = m.b > 0, left = m.c > 0;
    op.angle = (down == left && !down) ? 270 : 90;
    op.flip = down == left ? SDL_FLIP_NONE : (down ? SDL_FLIP_VERTICAL : SDL_FLIP_HORIZONTAL);
    op.kind = Op::Kind::CopyTurned;
}

// Any other turn without skew (a block spinning away): the unturned rectangle about the same
// centre, flipped when the picture's rows run against the turn, turned clockwise by the angle
// of its columns. Drawn from the picture at its drawn size when there is one (SDL would scale
// it each time), and composed over an opaque turned fill of the same corners lying right under
// it (a block's colour). SDL's turn may reach a pixel past the exact corners.
void SdlRenderer::turned(Op& op, const Affine& m, Size size) {
    const float w = size.width * std::hypot(m.a, m.b), h = size.height * std::hypot(m.c, m.d);
    const Vec2 centre = m.apply({size.width / 2, size.height / 2});
    const double angle = std::atan2(m.b, m.a);
    op.turned = {centre.x - w / 2, centre.y - h / 2, w, h};
    op.angle = angle * 180 / std::numbers::pi;
    // The picture's rows run along -(m.c, m.d); a copy turned clockwise has them along (-sin, cos).
    op.flip = m.c * std::sin(angle) - m.d * std::cos(angle) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    op.kind = Op::Kind::CopyTurned;
    SDL_Vertex corners[4];
    pixels::quad(m, size, op.color, corners);
    op.rect = pixels::outerBox(corners, 2);
    const int drawnW = pixels::roundPx(w), drawnH = pixels::roundPx(h);
    if (std::abs(w - drawnW) > 1e-3f || std::abs(h - drawnH) > 1e-3f) return;
    if (drawnW != op.texture->w || drawnH != op.texture->h) {
        CachedTexture* atSize = steadyCopy(*op.texture, {op.image, drawnW, drawnH});
        if (!atSize) return;
        op.texture = atSize;
    }
    composeOverFill(op, &corners);
}

} // namespace engine
