/*
 * Takes the node's size from each image it is given and draws that image stretched to the current
 * size.
 */
#include "engine/core/Sprite.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Image> image) { setImage(std::move(image)); }

void Sprite::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    if (image_) setSize({static_cast<float>(image_->width()), static_cast<float>(image_->height())});
    // Needed besides setSize(), which does nothing when the new image has the old one's size.
    markDirty();
}

void Sprite::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    if (image_) r.drawImage(*image_, world, size(), color(), alpha);
}

} // namespace engine
