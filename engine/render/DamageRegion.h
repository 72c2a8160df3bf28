#pragma once
// DamageRegion: the pixel rectangles of a frame that must be drawn anew, kept few and
// disjoint enough to redraw and present one by one.
//
// Boxes are added as they are found; merge() joins those that overlap or touch, and those
// whose joint box is hardly larger than the two apart (one pass over a slightly larger area
// costs less than two). holdWhole() grows the region so that a drawing it cuts lies wholly in
// one rectangle: SDL's scaled and turned copies land on other pixels when clipped.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class DamageRegion {
public:
    // Forgets every rectangle; later boxes are cut to `bounds`.
    void reset(const SDL_Rect& bounds);
    void add(const SDL_Rect& box);
    void merge();
    // Grows the rectangle(s) that `box` meets so that it lies wholly in one; true when the
    // region changed (merge() again).
    bool holdWhole(const SDL_Rect& box);
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    std::int64_t area() const;

private:
    SDL_Rect bounds_{};
    std::vector<SDL_Rect> rects_;
};

// Whether two rectangles share a pixel.
bool meets(const SDL_Rect& a, const SDL_Rect& b);
// Whether `inner` lies wholly in `outer`.
bool holds(const SDL_Rect& outer, const SDL_Rect& inner);

} // namespace engine
