#include "engine/core/Label.h"

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine {

Label::Label(std::shared_ptr<Font> font, std::string text) : font_(std::move(font)) {
    setAnchor({0.5f, 0.5f});
    setText(std::move(text));
}

void Label::setText(std::string text) {
    if (image_ && text == text_) return;
    text_ = std::move(text);
    image_ = font_ ? font_->render(text_) : nullptr;
    if (image_) setSize({static_cast<float>(image_->width()), static_cast<float>(image_->height())});
    else setSize({0, 0});
    markDirty();
}

void Label::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    if (image_) r.drawImage(*image_, world, size(), color(), alpha);
}

} // namespace engine
