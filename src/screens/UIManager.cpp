/*
 * Builds screens on first request and moves the game from one to another. A key is looked up in
 * the factory table, its layout is loaded, and the finished screen goes into the running scene,
 * which owns it; _layer keeps plain pointers for later lookups. replaceLayer is the way between
 * full screens and updates the serial and currentUIName, whereas pushTipsLayer shows a tip on top
 * without touching either. The screens also rely on this code for finding widgets and for wiring
 * buttons so that press, long press and click work together.
 */
#include "screens/UIManager.h"

#include "board/FightLy.h"
#include "screens/MainLy.h"
#include "screens/ResultLy.h"

#include "engine/core/Actions.h"
#include "engine/core/ColorRect.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ParticleEmitter.h"

#include <memory>

namespace {

// One function per screen class, all with the same signature, so that their addresses fit the
// Factory type.
template <class T>
std::unique_ptr<BaseLayer> make(MyApp& app, std::unique_ptr<engine::Widget> root) {
    return std::make_unique<T>(app, std::move(root));
}

} // namespace

const std::map<std::string, UIManager::Factory> UIManager::layerName = {
    {UIManager::uiName::UI_MAIN, &make<MainLy>},
    {UIManager::uiName::UI_GAME, &make<FightLy>},
    {UIManager::uiName::UI_RESULT, &make<ResultLy>},
};

// Needs a running scene and a key in layerName; otherwise it logs and returns nullptr, and nothing
// is recorded. The screen is constructed and given its backdrop before it joins the scene.
BaseLayer* UIManager::build(const std::string& uiName, bool tips, std::function<void()> callback) {
    auto factory = layerName.find(uiName);
    engine::Scene* scene = app_.director().runningScene();
    if (factory == layerName.end() || !scene) {
        app_.log().error("UIManager:getLayer unknown screen " + uiName);
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(uiName + ".json", app_.canvasSize(), app_.assets(), app_.files(), app_.log());
    // An empty root lets construction go on when the layout gives none; widget lookups then simply
    // find nothing.
    if (!layout.root) layout.root = std::make_unique<engine::Widget>();
    // The animations came with the widgets: the file is not read a second time for them.
    app_.animations().store(uiName + ".json", std::move(layout.animations));
    std::unique_ptr<BaseLayer> layer = factory->second(app_, std::move(layout.root));
    layer->construct();
    if (!tips && layer->replaceType == BaseLayer::COMMON) {
        // The particle backdrop of a common screen.
        if (engine::Node* host = seekNodeByName(layer->uiNode, "Panel_lizi"))
            host->addChild(engine::ParticleEmitter::fromFile("beijingshangsheng/qipao.plist", app_.files(), app_.log()));
    } else if (!tips && layer->replaceType == BaseLayer::MODAL) {
        layer->addChild(std::make_unique<engine::ColorRect>(engine::Color4{0, 0, 0, 180}, app_.canvasSize()), 0);
        // A modal screen joins the scene hidden, over its own dark sheet.
        layer->setVisible(false);
    }
    layer->attachRoot();
    const int z = layer->replaceType;  // a screen's z-order is its type
    // Ownership passes to the scene here; the pointer kept in _layer is valid only as long as the
    // scene holds the screen.
    BaseLayer* raw = scene->addChild(std::move(layer), z);
    _layer[uiName] = raw;
    // A tip is initialised with its call-back once it stands in the scene.
    if (tips) raw->initWithCallback(std::move(callback));
    return raw;
}

// Not a mere query: a known screen that does not exist yet is built, also when the call comes from
// hideLayer or popLayer.
BaseLayer* UIManager::getLayer(const std::string& uiName) {
    if (auto it = _layer.find(uiName); it != _layer.end()) return it->second;
    return build(uiName, false, nullptr);
}

// The new screen is initialised first, then the leaving one gets both names and the call-back for
// the hand-over. currentUIName changes only afterwards, as it still has to name the leaving
// screen. On the first switch to the main menu both are the same screen, because currentUIName
// starts as "mainLayer".
BaseLayer* UIManager::replaceLayer(const std::string& uiName, std::function<void()> callFun) {
    BaseLayer* target = getLayer(uiName);
    if (!target) return nullptr;
    // From here isSwitching() is true. An entry that belongs to switch 3 and ends after switch 4
    // has begun is ignored by entryEnded.
    ++serial_;
    target->init();
    if (BaseLayer* leaving = getLayer(currentUIName)) leaving->backUIAction(currentUIName, uiName, std::move(callFun));
    currentUIName = uiName;
    stopUIAction(target);
    return target;
}

void UIManager::hideLayer(const std::string& uiName) {
    BaseLayer* named = getLayer(uiName);
    if (!named || named->replaceType == BaseLayer::TIPS) return;
    for (auto& [key, layer] : _layer) {
        if (layer == named) continue;
        // A COMMON screen hides all others; any other type that gets here leaves COMMON screens
        // visible behind it.
        if (named->replaceType == BaseLayer::COMMON || layer->replaceType != BaseLayer::COMMON) layer->setVisible(false);
    }
}

void UIManager::stopUIAction(BaseLayer* keep) {
    for (auto& [key, layer] : _layer)
        if (layer != keep) layer->stopIdle();
}

void UIManager::showButtonImages(engine::Button& button, const std::string& stem) {
    button.loadTextures(stem + ".png", stem + "_P.png");
}

// Tests the node itself, then its direct children, and only then searches deeper, so a direct
// child wins over a deeper node of the same name in an earlier branch. With duplicates at the same
// level the first one counts.
engine::Node* UIManager::seekNodeByName(engine::Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    if (parent->name() == name) return parent;
    const auto& kids = parent->children();
    for (const auto& c : kids)
        if (c->name() == name) return c.get();
    for (const auto& c : kids)
        if (engine::Node* hit = seekNodeByName(c.get(), name)) return hit;
    return nullptr;
}

// Wires press, long press and click on one button; any of the call-backs may be empty. Returns
// nullptr after logging if the name is missing or is not a button.
engine::Button* UIManager::seekButton(engine::Node* parent, const std::string& name, ButtonCallback callbackended,
                                      ButtonCallback callbackbegan, LongPressCallback callbackchangan) {
    auto* button = dynamic_cast<engine::Button*>(seekNodeByName(parent, name));
    if (!button) {
        app_.log().error("UIManager:seekButton no button " + name);
        return nullptr;
    }
    struct Flags {
        bool isChangAn = false;  // a long press is still possible
        bool clickCancel = false;  // the long press fired, the click is void
    };
    // Shared by both handlers, which live on after this call returns.
    auto flags = std::make_shared<Flags>();
    button->setTouchEventHandler([this, flags, callbackbegan, callbackchangan](engine::Button& b, engine::TouchEvent::Phase phase,
                                                                              const engine::TouchEvent&) {
        using Phase = engine::TouchEvent::Phase;
        if (phase == Phase::Began) {
            flags->isChangAn = true;
            flags->clickCancel = false;
            if (callbackbegan) callbackbegan(b);
            playSound("button.wav", false);
            if (callbackchangan) {
                // The press must last one second. A move or release before that clears isChangAn,
                // so the action finds the flag down and does nothing.
                b.runAction(engine::delayedCall(1.0f, [flags, callbackchangan, &b] {
                    if (!flags->isChangAn) return;
                    callbackchangan(b.position().x, b.position().y);
                    flags->clickCancel = true;
                }));
            }
        } else if (phase == Phase::Moved) {
            flags->isChangAn = false;
        } else if (phase == Phase::Ended) {
            flags->isChangAn = false;
        }
    });
    button->setClickHandler([flags, callbackended](engine::Button& b) {
        // After a long press has fired, the release does not count as a click too; the next press
        // lifts this.
        if (callbackended && !flags->clickCancel) callbackended(b);
    });
    return button;
}

void UIManager::playSound(const std::string& soundfile, bool enable) {
    if (_isPlayingMusic) app_.audio().playEffect(soundfile, enable);
}

void UIManager::popLayer(const std::string& uiName) {
    if (BaseLayer* layer = getLayer(uiName)) layer->playExit(uiName);
}

// Each path initialises the tip with its call-back once: here for an existing tip, inside build
// for a new one. The entry animation starts after that in both cases.
BaseLayer* UIManager::pushTipsLayer(const std::string& uiName, std::function<void()> callback) {
    BaseLayer* layer = nullptr;
    if (auto it = _layer.find(uiName); it != _layer.end()) {
        layer = it->second;
        layer->initWithCallback(std::move(callback));
    } else {
        layer = build(uiName, true, std::move(callback));
    }
    if (layer) layer->beginUIAction(uiName);
    return layer;
}
