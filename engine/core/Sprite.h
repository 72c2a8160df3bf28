#pragma once
// Sprite: an image at its own size (or stretched to a set size). Without an image (a missing
// file) it draws nothing and keeps the size it was given.
#include "engine/core/Node.h"

#include <memory>

namespace engine {

class Image;

class Sprite : public Node {
public:
    explicit Sprite(std::shared_ptr<Image> image);
    // Changes the picture; the size becomes the new picture's size.
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& image() const { return image_; }
    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    std::shared_ptr<Image> image_;
};

} // namespace engine
