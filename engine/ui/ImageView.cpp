/*
 * Looks an image up by name through Assets and holds it until the next load, for draw to paint.
 */
#include "engine/ui/ImageView.h"

#include "engine/render/Assets.h"
#include "engine/render/Renderer.h"

namespace engine {

ImageView::ImageView(Assets* assets) : Widget(assets) { setAnchor({0.5f, 0.5f}); }

void ImageView::loadTexture(const std::string& name) {
    // The name is kept even when no image loads, so textureName still reports it.
    name_ = name;
    image_ = (assets() && !name.empty()) ? assets()->image(name) : nullptr;
    if (image_ && !keepSize_)
        setSize({static_cast<float>(image_->width()), static_cast<float>(image_->height())});
    markDirty();
}

void ImageView::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    if (image_) r.drawImage(*image_, world, size(), color(), alpha);
}

} // namespace engine
