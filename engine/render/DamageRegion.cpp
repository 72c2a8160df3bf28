/*
 * Collects boxes cut to the bounds given to reset(), then joins them pair by pair until no pair is
 * worth joining. holdWhole() may enlarge several rectangles around one box and so make them
 * overlap, which is why a true result calls for another merge().
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>

namespace engine {
namespace {

// Widened before multiplying, so a large box cannot overflow int.
std::int64_t areaOf(const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; }

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Whether drawing the joint box once costs about as little as drawing the two apart.
bool worthJoining(const SDL_Rect& a, const SDL_Rect& b) {
    const SDL_Rect u = joined(a, b);
    // Sharing just an edge or a corner counts as touching. Two 10x10 boxes with a gap of 2 join
    // (220 * 4 <= 200 * 5); with a gap of 6 they stay apart (1040 > 1000).
    const bool touch = a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
    return touch || areaOf(u) * 4 <= (areaOf(a) + areaOf(b)) * 5;
}

} // namespace

bool meets(const SDL_Rect& a, const SDL_Rect& b) { return SDL_HasIntersection(&a, &b) == SDL_TRUE; }

bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

void DamageRegion::reset(const SDL_Rect& bounds) {
    bounds_ = bounds;
    rects_.clear();
}

void DamageRegion::add(const SDL_Rect& box) {
    SDL_Rect cut{};
    if (SDL_IntersectRect(&box, &bounds_, &cut)) rects_.push_back(cut);
}

void DamageRegion::merge() {
    bool joinedAny = true;
    while (joinedAny) {
        joinedAny = false;
        // The search starts over after each join, because the grown rectangle may now reach one it
        // was already compared with. Each join removes a rectangle, so the loop ends.
        for (std::size_t i = 0; i < rects_.size() && !joinedAny; ++i) {
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                if (!worthJoining(rects_[i], rects_[j])) continue;
                rects_[i] = joined(rects_[i], rects_[j]);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                joinedAny = true;
                break;
            }
        }
    }
}

bool DamageRegion::holdWhole(const SDL_Rect& box) {
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&box, &bounds_, &cut)) return false;
    bool changed = false;
    for (SDL_Rect& r : rects_) {
        if (!meets(r, cut) || holds(r, cut)) continue;
        r = joined(r, cut);
        changed = true;
    }
    return changed;
}

std::int64_t DamageRegion::area() const {
    std::int64_t sum = 0;
    for (const SDL_Rect& r : rects_) sum += areaOf(r);
    return sum;
}

} // namespace engine
