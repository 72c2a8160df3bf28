/*
 * Keeps a push button's images, title and touch state and turns them into draw calls and handler
 * calls. Changes to the images, the title or the enabled state mark the widget dirty, and draw
 * later asks current() which image fits the state. A touch lives in held_ and over_: onTouch sets
 * both on a Began it accepts and refuses later phases once held_ is cleared.
 */
#include "engine/ui/Button.h"

#include "engine/render/Assets.h"
#include "engine/render/Renderer.h"

namespace engine {

Button::Button(Assets* assets) : Widget(assets) {
    setAnchor({0.5f, 0.5f});
    setTouchEnabled(true);
    setSwallowTouches(true);
}

void Button::load(Texture& t, const std::string& name) {
    t.name = name;
    t.image = (assets() && !name.empty()) ? assets()->image(name) : nullptr;
    markDirty();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
    load(normal_, name);
    // Of the three images only the normal one sizes the button. A load that finds no image leaves
    // the size as it was.
    if (normal_.image && !keepSize_)
        setSize({static_cast<float>(normal_.image->width()), static_cast<float>(normal_.image->height())});
}

void Button::loadTexturePressed(const std::string& name) { load(pressed_, name); }
void Button::loadTextureDisabled(const std::string& name) { load(disabled_, name); }

void Button::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Dropping the held touch makes onTouch refuse its later phases, even if the button is enabled
    // again before the touch ends.
    if (!on) held_ = false;
    markDirty();
}

const Button::Texture& Button::current() const {
    if (!enabled_ && !disabled_.name.empty()) return disabled_;
    if (isHighlighted() && !pressed_.name.empty()) return pressed_;
    return normal_;
}

const std::string& Button::currentTextureName() const { return current().name; }

void Button::setTitleText(std::string text) {
    title_ = std::move(text);
    renderTitle();
}

void Button::setTitleFont(std::string name, int pointSize) {
    titleFontName_ = std::move(name);
    titleFontSize_ = pointSize;
    renderTitle();
}

void Button::renderTitle() {
    // Cleared first, so an empty title or a missing font leaves no old text behind.
    titleImage_.clear();
    if (assets() && !title_.empty())
        if (auto font = assets()->font(titleFontName_, titleFontSize_)) titleImage_.set(std::move(font), title_);
    markDirty();
}

bool Button::onTouch(const TouchEvent& ev) {
    using Phase = TouchEvent::Phase;
    if (ev.phase == Phase::Began) {
        if (!enabled_) return false;
        held_ = true;
        over_ = true;
    } else {
        if (!held_) return false;  // not a touch this button took
        if (ev.phase == Phase::Moved) over_ = hitTest(ev.current);
        else held_ = false;
    }
    markDirty();
    // Copies: a handler may replace the handlers or remove the button.
    auto touchHandler = onTouchEvent_;
    if (touchHandler) touchHandler(*this, ev.phase, ev);
    // Tests the end point itself, because over_ only holds the result of the last Moved.
    if (ev.phase == Phase::Ended && hitTest(ev.current)) {
        auto click = onClick_;
        if (click) click(*this);
    }
    return true;
}

void Button::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    if (const Texture& t = current(); t.image) r.drawImage(*t.image, world, size(), color(), alpha);
    const Size ts = titleImage_.size();
    // Centres the title: 80x20 text on a 200x60 button is shifted by (60, 20). Larger text gives
    // negative shifts and sticks out equally on both sides.
    const Affine at{1, 0, 0, 1, (size().width - ts.width) / 2, (size().height - ts.height) / 2};
    titleImage_.draw(r, world * at, ts, titleColor_, alpha);
}

} // namespace engine
