#pragma once
// Label: one line of text in a system font; its colour is the node colour. The text is
// rasterised when it changes, so its size is known without a renderer.
#include "engine/core/Node.h"
#include "engine/render/TextImage.h"

#include <memory>
#include <string>

namespace engine {

class Font;

class Label : public Node {
public:
    Label(std::shared_ptr<Font> font, std::string text);
    void setText(std::string text);
    const std::string& text() const { return text_; }
    const std::shared_ptr<Font>& font() const { return font_; }
    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    std::shared_ptr<Font> font_;
    std::string text_;
    TextImage image_;
};

} // namespace engine
