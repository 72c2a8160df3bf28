/*
 * Stores the optional background colour and image, and marks the node dirty on each change so that
 * it is drawn again.
 */
#include "engine/ui/Panel.h"

#include "engine/render/Assets.h"
#include "engine/render/Renderer.h"

namespace engine {

Panel::Panel(Assets* assets) : Widget(assets) {}

void Panel::setBackgroundColor(Color4 c) {
    background_ = c;
    markDirty();
}

void Panel::clearBackgroundColor() {
    background_.reset();
    markDirty();
}

void Panel::setBackgroundImage(const std::string& name) {
    imageName_ = name;
    // An empty name, or a panel without Assets, drops the previous image.
    image_ = (assets() && !name.empty()) ? assets()->image(name) : nullptr;
    markDirty();
}

void Panel::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    if (background_) {
        // Integer product, then division: 128 * 128 / 255 gives 64.
        const auto a = static_cast<std::uint8_t>(background_->a * alpha / 255);
        r.fillRect(world, size(), {background_->r, background_->g, background_->b, a});
    }
    if (image_) r.drawImage(*image_, world, size(), color(), alpha);
}

} // namespace engine
