// SdlRenderer's partial redraw: which pixels a frame must draw anew (see SdlRenderer.h).
#include "engine/render/SdlRenderer.h"

#include "engine/render/PixelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

using pixels::sameRect;

namespace {

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

// How far ahead the comparison looks for a call that moved in the list (a node added or
// removed before it); calls farther apart count as changed.
constexpr std::size_t kLookAhead = 16;

// How far the edges of a call's box moved between two frames, in pixels along x or y.
int edgeMove(const SDL_Rect& a, const SDL_Rect& b) {
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.x + a.w - b.x - b.w),
                     std::abs(a.y + a.h - b.y - b.h)});
}

} // namespace

void SdlRenderer::setPartialRedraw(bool on) {
    partial_ = on;
    invalidate();
}

bool SdlRenderer::sameDrawing(const Op& a, const Op& b) {
    // The texture too: a picture drawn from its scaled copy from now on (SdlRenderer::scaledCopy)
    // is drawn anew once, as the copy's pixels may differ where SDL's own scaling was clipped.
    if (a.kind != b.kind || a.image != b.image || a.texture != b.texture || !(a.color == b.color) ||
        !sameRect(a.rect, b.rect))
        return false;
    switch (a.kind) {
    case Op::Kind::Fill:
    case Op::Kind::Copy:
        return true;
    case Op::Kind::CopyEx:
        return a.flip == b.flip;
    case Op::Kind::CopyTurned:
        return a.turn.flip == b.turn.flip && a.turn.angle == b.turn.angle && a.turn.rect.x == b.turn.rect.x &&
               a.turn.rect.y == b.turn.rect.y && a.turn.rect.w == b.turn.rect.w && a.turn.rect.h == b.turn.rect.h;
    case Op::Kind::FillQuad:
    case Op::Kind::Quad:
        return std::equal(std::begin(a.v), std::end(a.v), std::begin(b.v), sameVertex);
    }
    return false;
}

// The pixels a call may touch, and whether clipping it leaves its pixels as they are: fills
// and copies at the texture's own size are; SDL re-rounds scaled copies to the clip.
void SdlRenderer::markBox(Op& op) const {
    if (op.kind == Op::Kind::FillQuad || op.kind == Op::Kind::Quad) {
        op.box = pixels::outerBox(op.v, 1);
        op.clipSafe = false;
        return;
    }
    op.box = op.rect;
    op.clipSafe = op.kind == Op::Kind::Fill ||
                  (op.kind == Op::Kind::Copy && op.rect.w == op.texture->w && op.rect.h == op.texture->h);
}

// The last frame's shown calls against this frame's, in order: calls found in both (the same
// drawing, in the same order relative to each other) are left as they are on the target;
// every other call marks its box. A pixel outside every marked box is touched by the same
// calls in the same order in both frames, so it keeps its value.
bool SdlRenderer::findDamage() {
    if (!prevValid_ || !sameRect(area_, prevArea_) || !sameRect(visible_, prevVisible_) ||
        covered_ != prevCovered_ || (!covered_ && !(clear_ == prevClear_)))
        return false;
    damage_.reset(visible_);
    largestMove_ = 0;
    const Op* prev = prev_.data() + prevFirst_;
    const std::size_t oldCount = prev_.size() - prevFirst_, newCount = ops_.size() - firstShown_;
    const auto next = [&](std::size_t j) -> const Op& { return ops_[firstShown_ + j]; };
    std::size_t i = 0, j = 0;
    while (i < oldCount && j < newCount) {
        if (sameDrawing(prev[i], next(j))) {
            ++i, ++j;
            continue;
        }
        std::size_t added = 0, gone = 0;
        for (std::size_t d = 1; d <= kLookAhead && !added && j + d < newCount; ++d)
            if (sameDrawing(prev[i], next(j + d))) added = d;
        for (std::size_t d = 1; d <= kLookAhead && !gone && i + d < oldCount; ++d)
            if (sameDrawing(prev[i + d], next(j))) gone = d;
        if (added && (!gone || added <= gone)) {
            for (; added > 0; --added) damage_.add(next(j++).box);
        } else if (gone) {
            for (; gone > 0; --gone) damage_.add(prev[i++].box);
        } else {
            largestMove_ = std::max(largestMove_, edgeMove(prev[i].box, next(j).box));
            damage_.add(prev[i++].box);
            damage_.add(next(j++).box);
        }
    }
    for (; i < oldCount; ++i) damage_.add(prev[i].box);
    for (; j < newCount; ++j) damage_.add(next(j).box);
    damage_.merge();
    // Grow the region until no call that must not be clipped is cut by it.
    bool grown = !damage_.empty();
    for (int round = 0; grown && round < 8; ++round) {
        grown = false;
        for (std::size_t k = firstShown_; k < ops_.size(); ++k)
            if (!ops_[k].clipSafe && damage_.holdWhole(ops_[k].box)) grown = true;
        if (grown) damage_.merge();
    }
    const std::int64_t visibleArea = static_cast<std::int64_t>(visible_.w) * visible_.h;
    return !grown && damage_.area() * 2 <= visibleArea;
}

void SdlRenderer::keepForNextFrame() {
    prevValid_ = partial_;
    if (!partial_) return;
    // The frame's calls become the last frame's by a swap (no copy); the swapped-in list is
    // cleared for the next frame's calls, keeping its room.
    prev_.swap(ops_);
    prevFirst_ = firstShown_;
    prevClear_ = clear_;
    prevArea_ = area_;
    prevVisible_ = visible_;
    prevCovered_ = covered_;
}

} // namespace engine
