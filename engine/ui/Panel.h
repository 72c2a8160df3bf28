#pragma once
// Panel: a container widget with an optional background colour or background image, both
// stretched over its size (the image drawn above the colour). The background alpha is
// multiplied by the node's opacity.
#include "engine/ui/Widget.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Image;

class Panel : public Widget {
public:
    explicit Panel(Assets* assets = nullptr);

    void setBackgroundColor(Color4 c);
    void clearBackgroundColor();
    std::optional<Color4> backgroundColor() const { return background_; }
    // Loads the named image through Assets; a missing file leaves no image (Assets logs it).
    void setBackgroundImage(const std::string& name);
    const std::string& backgroundImageName() const { return imageName_; }
    const std::shared_ptr<Image>& backgroundImage() const { return image_; }

    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    std::optional<Color4> background_;
    std::string imageName_;
    std::shared_ptr<Image> image_;
};

} // namespace engine
