#pragma once
// PromotionOverlay: the nodes of the promotion overlay. HTTP keeps the overlay's state and
// decides when it appears and goes; these functions only build and fade the nodes.
//
// The layer is a black rectangle of the canvas size that claims and swallows every touch, so
// nothing beneath it reacts. The picture is centred on the canvas, scaled down to fit it when
// larger; the no and yes buttons sit 140/3 points in from its lower corners.
#include "engine/core/ColorRect.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Assets;
class Image;
}

class PromotionOverlay {
public:
    static constexpr int Z_ORDER = 1000000;
    static constexpr int TAG = 0;
    static constexpr std::uint8_t DIM_OPACITY = 180;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr double BUTTON_INSET = 140.0 / 3.0;
    static constexpr float BUTTON_SCALE = 0.5f;
    static constexpr const char* NO_BUTTON = "promoNo";
    static constexpr const char* YES_BUTTON = "promoYes";

    struct Handlers {
        std::function<void()> onPicture;  // a touch on the picture ended
        std::function<void()> onNo;       // the no button was clicked
        std::function<void()> onYes;      // the yes button was clicked
    };

    // The layer: black, opacity 0, the canvas size, touch-enabled and swallowing.
    static std::unique_ptr<engine::ColorRect> makeLayer(engine::Size canvas);
    // Adds the picture, then the no button, then the yes button to the layer.
    static void addContent(engine::Node& layer, std::shared_ptr<engine::Image> picture, engine::Size canvas,
                           engine::Assets& assets, Handlers handlers);
    // Fades every child of the layer and the layer itself out.
    static void fadeOutAll(engine::Node& layer, float seconds);
};
