#pragma once
// ChainMarker: the look of a chain. The landing's clear counts as the first of its cycle;
// every clear that follows in the same cycle (dropped blocks forming a new group) shows
// "x2", "x3", ... rising from the middle of the cleared blocks for a moment. A look only: it
// changes no score, timing or sound. Owned by the game screen; the marks it adds belong to
// the parent they are put on and remove themselves when their animation ends.
#include "engine/core/Types.h"

#include <vector>

namespace engine {
class Assets;
class Node;
} // namespace engine

class ChainMarker {
public:
    static constexpr int MARK_TAG = 905;
    static constexpr int MARK_Z = 905;  // over the clearing blocks and the HUD, under banners

    // A landing's clear: a new cycle whose count is one.
    void firstClear() { count_ = 1; }
    // A further clear of the cycle: counts it and marks it on parent, over the middle of the
    // cleared blocks' centres.
    void chainClear(engine::Node& parent, engine::Assets& assets, const std::vector<engine::Vec2>& centres);
    int count() const { return count_; }

private:
    int count_ = 0;
};
