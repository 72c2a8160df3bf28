// SdlRenderer's turned copies: pictures drawn turned by SDL's copy with an angle (see
// SdlRenderer.h).
#include "engine/render/SdlRenderer.h"

#include "engine/render/PixelGeometry.h"

#include <cmath>

namespace engine {

// The software renderer would take a quarter turn's quad as a plain rectangle and drop its
// turn, so it is a turned copy. `op.rect` holds the pixel rectangle it covers.
void SdlRenderer::quarterTurned(Op& op, const Affine& m) {
    op.turn = pixels::quarterTurned(m, op.rect);
    op.kind = Op::Kind::CopyTurned;
}

// Any other turn without skew (a block spinning away). Drawn from the picture at its drawn
// size when there is one (SDL would scale it each time), and composed over an opaque turned
// fill of the same corners lying right under it (a block's colour). SDL's turn may reach a
// pixel past the exact corners.
void SdlRenderer::turned(Op& op, const Affine& m, Size size) {
    op.turn = pixels::turned(m, size);
    op.kind = Op::Kind::CopyTurned;
    SDL_Vertex corners[4];
    pixels::quad(m, size, op.color, corners);
    op.rect = pixels::outerBox(corners, 2);
    const float w = op.turn.rect.w, h = op.turn.rect.h;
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
