/*
 * Keeps a rasterised image of the text in step with the string, and the node's size in step with
 * that image.
 */
#include "engine/core/Label.h"


namespace engine {

Label::Label(std::shared_ptr<Font> font, std::string text) : font_(std::move(font)) {
    setAnchor({0.5f, 0.5f});
    setText(std::move(text));
}

void Label::setText(std::string text) {
    // While the image is empty even an equal text goes through, as in the constructor's first
    // call.
    if (!image_.empty() && text == text_) return;
    text_ = std::move(text);
    image_.set(font_, text_);
    setSize(image_.size());
    markDirty();
}

void Label::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    image_.draw(r, world, size(), color(), alpha);
}

} // namespace engine
