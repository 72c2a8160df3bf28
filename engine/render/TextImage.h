#pragma once
// TextImage: one line of text rasterised in a font, for the nodes that show text.
//
// Its size in points is that of the text rasterised at the font's point size, so layout never
// depends on the output. Where the output has more or fewer pixels than points (a large or a
// small window, a high-DPI screen) the text is drawn from a second rasterisation at the
// output's pixel size, kept until the text or the output's scale changes, so that it stays
// sharp instead of being stretched or thinned out pixel by pixel.
#include "engine/core/Types.h"

#include <memory>
#include <string>

namespace engine {

class Font;
class Image;
class Renderer;

class TextImage {
public:
    // Rasterises the text in the font; empty without a font or text.
    void set(std::shared_ptr<Font> font, std::string text);
    void clear();
    bool empty() const { return !base_; }
    Size size() const;
    // The picture to draw on an output of `pixelsPerPoint` pixels per point.
    const Image& forOutput(float pixelsPerPoint) const;
    // Draws the text over `size` (in node space), unless empty; a rasterisation for the output
    // is drawn at its own pixel size, centred on that box.
    void draw(Renderer& r, const Affine& world, Size size, Color3 tint, std::uint8_t alpha) const;

private:
    std::shared_ptr<Font> font_;
    std::string text_;
    std::shared_ptr<Image> base_;
    mutable std::shared_ptr<Image> sharp_;  // at sharpSize_ points; a cache of forOutput
    mutable int sharpSize_ = 0;
};

} // namespace engine
