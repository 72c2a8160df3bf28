#include "engine/render/TextImage.h"

#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Beyond this many times its point size a text is drawn upscaled rather than rasterised.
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
    const int wanted = static_cast<int>(std::lround(base * std::min(pixelsPerPoint, kMaxTextScale)));
    if (wanted <= base) return *base_;
    if (wanted != sharpSize_) {
        sharp_ = font_->render(text_, wanted);
        sharpSize_ = wanted;
    }
    return sharp_ ? *sharp_ : *base_;
}

void TextImage::draw(Renderer& r, const Affine& world, Size size, Color3 tint, std::uint8_t alpha) const {
    if (base_) r.drawImage(forOutput(r.pixelsPerPoint()), world, size, tint, alpha);
}

} // namespace engine
