#pragma once
// ImageView: a widget that shows one image file, stretched over its size. It takes the
// image's size when it loads one, unless it keeps a set size (a layout that gives a size).
// Without the image (a missing file, no Assets) it draws nothing and keeps its size, an
// empty placeholder.
#include "engine/ui/Widget.h"

#include <memory>
#include <string>

namespace engine {

class Image;

class ImageView : public Widget {
public:
    explicit ImageView(Assets* assets = nullptr);

    void loadTexture(const std::string& name);
    const std::string& textureName() const { return name_; }
    const std::shared_ptr<Image>& image() const { return image_; }
    // While set, loadTexture leaves the size alone.
    void setKeepSize(bool keep) { keepSize_ = keep; }
    bool keepsSize() const { return keepSize_; }

    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    std::string name_;
    std::shared_ptr<Image> image_;
    bool keepSize_ = false;
};

} // namespace engine
