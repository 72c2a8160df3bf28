/*
 * Renders a string into an image whenever the text or font is set, and sizes the node to the
 * result.
 */
#include "engine/ui/Text.h"

#include "engine/render/Assets.h"

namespace engine {

Text::Text(Assets* assets) : Widget(assets) { setAnchor({0.5f, 0.5f}); }

void Text::setText(std::string text) {
    // Unchanged text skips the costly rendering.
    if (text == text_) return;
    text_ = std::move(text);
    render();
}

void Text::setFont(std::string name, int pointSize) {
    fontName_ = std::move(name);
    fontSize_ = pointSize;
    render();
}

void Text::render() {
    // Cleared first, so empty text or an unavailable font leaves no old image behind.
    image_.clear();
    if (assets() && !text_.empty())
        if (auto font = assets()->font(fontName_, fontSize_)) image_.set(std::move(font), text_);
    setSize(image_.size());
    markDirty();
}

void Text::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    image_.draw(r, world, size(), color(), alpha);
}

} // namespace engine
