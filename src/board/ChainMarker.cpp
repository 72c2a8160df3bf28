/*
 * Keeps the running count of a cycle and builds each mark from two labels under one node. The node
 * pops, holds, rises and removes itself, while the labels fade on their own actions, timed by the
 * same constants so that both end together.
 */
#include "board/ChainMarker.h"

#include "engine/core/Actions.h"
#include "engine/core/Label.h"
#include "engine/render/Assets.h"

#include <memory>
#include <string>

namespace {

constexpr int kFontSize = 64;
const engine::Color3 kGold{255, 214, 90};
const engine::Color3 kShadow{40, 30, 20};
constexpr float kShadowDrop = 4;
constexpr float kPop = 0.15f;    // grows in
constexpr float kHold = 0.25f;   // stands
constexpr float kRise = 0.6f;    // rises and fades out
constexpr float kRiseBy = 90;

// The fade starts at 0.15 + 0.25 = 0.4 s, as the rise does, and ends at 1.0 s. Each label needs
// its own action, so this builds a new one per call.
engine::ActionPtr fadeAfterHold() {
    return engine::sequence(engine::delayTime(kPop + kHold), engine::fadeOut(kRise));
}

} // namespace

void ChainMarker::chainClear(engine::Node& parent, engine::Assets& assets, const std::vector<engine::Vec2>& centres) {
    // Counted before the empty test, so a clear without centres shows nothing but still moves the
    // next mark from "x2" to "x3".
    ++count_;
    if (centres.empty()) return;
    engine::Vec2 middle{0, 0};
    for (const engine::Vec2& c : centres) middle = {middle.x + c.x, middle.y + c.y};
    const auto n = static_cast<float>(centres.size());
    // The plain average: centres (0, 0) and (100, 40) put the mark at (50, 20).
    middle = {middle.x / n, middle.y / n};

    const std::string text = "x" + std::to_string(count_);
    auto mark = std::make_unique<engine::Node>();
    mark->setPosition(middle);
    // Opacity does not pass to children, so each label fades itself.
    auto shadow = std::make_unique<engine::Label>(assets.font("Arial-BoldMT", kFontSize), text);
    shadow->setColor(kShadow);
    shadow->setPosition(0, -kShadowDrop);
    shadow->runAction(fadeAfterHold());
    auto label = std::make_unique<engine::Label>(assets.font("Arial-BoldMT", kFontSize), text);
    label->setColor(kGold);
    label->runAction(fadeAfterHold());
    mark->addChild(std::move(shadow), 0);
    mark->addChild(std::move(label), 1);

    // Ownership passes to the parent here, so the steps below use the returned pointer.
    engine::Node* m = parent.addChild(std::move(mark), MARK_Z, MARK_TAG);
    m->setScale(0.4f);
    // Removal comes last because it takes the labels along.
    m->runAction(engine::sequence(engine::scaleTo(kPop, 1.0f), engine::delayTime(kHold),
                                  engine::moveBy(kRise, {0, kRiseBy}), engine::callFunc([m] { m->removeFromParent(); })));
}
