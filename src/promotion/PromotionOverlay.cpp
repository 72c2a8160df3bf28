/*
 * Builds the overlay in two steps and fades it in one. makeLayer returns an invisible layer that
 * already blocks touches, addContent later fills it once a picture is at hand, and fadeOutAll
 * starts the fades without removing anything. Nothing is kept here between calls: the layer owns
 * the nodes added to it, and the nodes own the handlers they call.
 */
#include "promotion/PromotionOverlay.h"

#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

#include <algorithm>

std::unique_ptr<engine::ColorRect> PromotionOverlay::makeLayer(engine::Size canvas) {
    auto layer = std::make_unique<engine::ColorRect>(engine::Color4{0, 0, 0, 0}, canvas);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    // Claims every touch that reaches it: the dimmed area does nothing, and nothing beneath it.
    layer->setTouchHandler([](engine::Node&, const engine::TouchEvent&) { return true; });
    return layer;
}

void PromotionOverlay::addContent(engine::Node& layer, std::shared_ptr<engine::Image> picture, engine::Size canvas,
                                  engine::Assets& assets, Handlers handlers) {
    const float cx = canvas.width / 2, cy = canvas.height / 2;
    // A picture larger than the canvas is fitted inside it, its proportions kept, so that the
    // buttons placed from its corners stay on the screen.
    const float fit = std::min({1.0f, canvas.width / static_cast<float>(picture->width()),
                                canvas.height / static_cast<float>(picture->height())});
    // The size on screen is worked out before the picture is moved into the sprite. A picture of
    // 800 by 600 on a canvas of 640 by 960 has fit 0.8, so w is 640 and h is 480.
    const float w = static_cast<float>(picture->width()) * fit, h = static_cast<float>(picture->height()) * fit;

    auto sprite = std::make_unique<engine::Sprite>(std::move(picture));
    sprite->setAnchor({0.5f, 0.5f});
    sprite->setPosition(cx, cy);
    sprite->setScale(fit);
    sprite->setTouchEnabled(true);
    // Every phase is claimed, but only the end of a touch calls the handler. An empty handler
    // leaves the picture inert.
    sprite->setTouchHandler([onPicture = std::move(handlers.onPicture)](engine::Node&, const engine::TouchEvent& ev) {
        if (ev.phase == engine::TouchEvent::Phase::Ended && onPicture) onPicture();
        return true;
    });
    layer.addChild(std::move(sprite));

    const float inset = static_cast<float>(BUTTON_INSET);
    // The lambda borrows the locals by reference and is used only within this call; the click
    // handler it installs owns its function by move. With h 480 on a canvas 960 high, the buttons
    // sit at y = 480 - 240 + 46.67 = 286.67.
    auto button = [&](const char* name, const char* image, float x, std::function<void()> onClick) {
        auto b = std::make_unique<engine::Button>(&assets);
        b->setName(name);
        b->loadTextureNormal(image);
        b->setPosition(x, cy - h / 2 + inset);
        b->setScale(BUTTON_SCALE);
        b->setClickHandler([onClick = std::move(onClick)](engine::Button&) {
            if (onClick) onClick();
        });
        layer.addChild(std::move(b));
    };
    button(NO_BUTTON, "buttonNo.png", cx - w / 2 + inset, std::move(handlers.onNo));
    button(YES_BUTTON, "buttonYes.png", cx + w / 2 - inset, std::move(handlers.onYes));
}

void PromotionOverlay::fadeOutAll(engine::Node& layer, float seconds) {
    // Each node is given a fade action of its own, and the layer's fade runs alongside those of
    // its children.
    for (const auto& child : layer.children()) child->runAction(engine::fadeOut(seconds));
    layer.runAction(engine::fadeOut(seconds));
}
