#pragma once
// Text: a label widget: one line of text in a system font, drawn in the node colour and
// centred on its position by default. The text is rasterised when it or the font changes,
// so its size is known without a renderer. Without Assets (or a font) it has size zero.
#include "engine/render/TextImage.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine {

class Text : public Widget {
public:
    explicit Text(Assets* assets = nullptr);

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setFont(std::string name, int pointSize);
    const std::string& fontName() const { return fontName_; }
    int fontSize() const { return fontSize_; }
    void setTextColor(Color3 c) { setColor(c); }

    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    void render();

    std::string text_;
    std::string fontName_ = "Arial";
    int fontSize_ = 24;
    TextImage image_;
};

} // namespace engine
