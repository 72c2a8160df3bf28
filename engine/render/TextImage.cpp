#include "engine/render/TextImage.h"

#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Outside these multiples of its point size a text is drawn scaled rather than rasterised.
constexpr float kMinTextScale = 0.25f;
constexpr float kMaxTextScale = 8;
} // namespace

void TextImage::set(std::shared_ptr<Font> font, std::string text) {
    font_ = std::move(font);
    text_ = std::move(text);
    base_ = font_ ? font_->render(text_) : nullptr;
    sharp_.reset();
    sharpSize_ = 0;
}

void TextImage::clear() { set(nullptr, {}); }

Size TextImage::size() const {
    if (!base_) return {0, 0};
    return {static_cast<float>(base_->width()), static_cast<float>(base_->height())};
}

const Image& TextImage::forOutput(float pixelsPerPoint) const {
    const int base = font_->pointSize();
    const float scale = std::clamp(pixelsPerPoint, kMinTextScale, kMaxTextScale);
    const int wanted = std::max(1, static_cast<int>(std::lround(base * scale)));
    if (wanted == base) return *base_;
    if (wanted != sharpSize_) {
        sharp_ = font_->render(text_, wanted);
        sharpSize_ = wanted;
    }
    return sharp_ ? *sharp_ : *base_;
}

void TextImage::draw(Renderer& r, const Affine& world, Size size, Color3 tint, std::uint8_t alpha) const {
    if (!base_) return;
    const float ppp = r.pixelsPerPoint();
    const Image& image = forOutput(ppp);
    if (&image == base_.get() || ppp <= 0) {
        r.drawImage(image, world, size, tint, alpha);
        return;
    }
    // The picture at its own pixel size, centred on the box: a rasterisation a pixel wider or
    // narrower than the box would otherwise be stretched by one column, which shows.
    const Size base = this->size();
    const Size drawn{image.width() / ppp * size.width / base.width, image.height() / ppp * size.height / base.height};
    const Affine centred{1, 0, 0, 1, (size.width - drawn.width) / 2, (size.height - drawn.height) / 2};
    r.drawImage(image, world * centred, drawn, tint, alpha);
}

} // namespace engine
