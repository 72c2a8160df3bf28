#pragma once
// Button: a push button with a normal, a pressed and an optional disabled image, and an
// optional title text drawn centred on it.
//
// Touch is on by default and swallowed. A touch that begins on the button is the button's
// until it ends: it shows the pressed image while that touch is held over the button, every
// phase goes to the touch-event handler, and a release whose end point lies on the button
// fires the click handler right after the Ended phase. A disabled button shows its disabled
// image (the normal one when it has none) and refuses new touches. Node::setTouchHandler is
// not used by buttons: their touches go to these two handlers.
#include "engine/input/Touch.h"
#include "engine/render/TextImage.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Font;
class Image;

class Button : public Widget {
public:
    using TouchEventHandler = std::function<void(Button&, TouchEvent::Phase, const TouchEvent&)>;
    using ClickHandler = std::function<void(Button&)>;

    explicit Button(Assets* assets = nullptr);

    // Empty names leave that state without an image of its own.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    // The button takes the normal image's size unless it keeps a set size.
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    const std::string& normalTextureName() const { return normal_.name; }
    const std::string& pressedTextureName() const { return pressed_.name; }
    const std::string& disabledTextureName() const { return disabled_.name; }
    void setKeepSize(bool keep) { keepSize_ = keep; }

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // A touch that began on the button is held over it.
    bool isHighlighted() const { return held_ && over_; }
    // The name of the image drawn now ("" when that state has no image).
    const std::string& currentTextureName() const;

    void setTitleText(std::string text);
    const std::string& titleText() const { return title_; }
    void setTitleFont(std::string name, int pointSize);
    void setTitleColor(Color3 c) { titleColor_ = c; markDirty(); }

    void setTouchEventHandler(TouchEventHandler h) { onTouchEvent_ = std::move(h); }
    void setClickHandler(ClickHandler h) { onClick_ = std::move(h); }

    bool onTouch(const TouchEvent& ev) override;
    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    struct Texture {
        std::string name;
        std::shared_ptr<Image> image;
    };
    void load(Texture& t, const std::string& name);
    const Texture& current() const;
    void renderTitle();

    Texture normal_, pressed_, disabled_;
    bool keepSize_ = false;
    bool enabled_ = true;
    bool held_ = false;
    bool over_ = false;
    std::string title_;
    std::string titleFontName_ = "Arial";
    int titleFontSize_ = 24;
    Color3 titleColor_;
    TextImage titleImage_;
    TouchEventHandler onTouchEvent_;
    ClickHandler onClick_;
};

} // namespace engine
