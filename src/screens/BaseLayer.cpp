/*
 * Runs a screen's layout animations in sequence: the entry under a mask, then the idle animation,
 * and on leaving the exit followed by the hand-over to the next screen. A missing animation is
 * skipped and the step after it runs at once, so a layout need not have all three. The switch
 * serial of the screen manager ties each delayed step to the switch that began it.
 */
#include "screens/BaseLayer.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include "engine/ui/LayoutLoader.h"

namespace {
std::string layoutFile(const std::string& uiName) { return uiName + ".json"; }
constexpr int kMaskZ = 1 << 30;
} // namespace

BaseLayer::BaseLayer(MyApp& app, std::unique_ptr<engine::Widget> root)
    : _actionMgr(app.animations()), app_(app), pendingRoot_(std::move(root)) {
    setSize(app.canvasSize());
    // The raw pointer stays valid when attachRoot hands the widget to the node tree, since only
    // ownership moves. The screen's hooks can therefore use uiNode before the root is attached.
    uiNode = pendingRoot_.get();
}

BaseLayer::~BaseLayer() = default;

void BaseLayer::construct() {
    registChildButton();
    build();
}

void BaseLayer::attachRoot() {
    // A second call finds the pointer empty and adds nothing.
    if (pendingRoot_) addChild(std::move(pendingRoot_), 1);
}

UIManager& BaseLayer::uiMgr() const { return app_.uiMgr(); }

void BaseLayer::beginUIAction(const std::string& uiName) {
    UIManager& mgr = uiMgr();
    BaseLayer* layer = mgr.getLayer(uiName);
    if (!layer) return;
    layer->setVisible(true);
    // Taken now, so that entryEnded reports the switch this entry belongs to even if another has
    // begun by the time the animation ends.
    const auto serial = mgr.switchSerial();
    if (!_actionMgr.has(layoutFile(uiName), "Animation_tanchu")) {
        layer->daijiUIAction(uiName);
        mgr.entryEnded(serial);
        return;
    }
    // The mask lies over the screen exactly while its entry animation runs.
    auto mask = engine::LayoutLoader::load("zhezhao.json", app_.canvasSize(), app_.assets(), app_.files(), app_.log());
    // An entry begun again before the last one finished would otherwise leave its mask behind. If
    // the mask layout fails to load, the animation plays without one.
    if (layer->mask_) layer->mask_->removeFromParent();
    layer->mask_ = mask.root ? layer->addChild(std::move(mask.root), kMaskZ) : nullptr;
    _actionMgr.play(layoutFile(uiName), "Animation_tanchu", *layer->uiNode, [layer, uiName, &mgr, serial] {
        if (layer->mask_) layer->mask_->removeFromParent();
        layer->mask_ = nullptr;
        layer->daijiUIAction(uiName);
        mgr.entryEnded(serial);
    });
}

void BaseLayer::daijiUIAction(const std::string& uiName) {
    action = _actionMgr.has(layoutFile(uiName), "Animation_daiji")
                 ? _actionMgr.play(layoutFile(uiName), "Animation_daiji", *uiNode, nullptr)
                 : 0;
}

void BaseLayer::stopIdle() {
    if (action) uiNode->stopAction(action);
    action = 0;
}

void BaseLayer::playExit(const std::string& uiName) {
    if (_actionMgr.has(layoutFile(uiName), "Animation_tanru")) _actionMgr.play(layoutFile(uiName), "Animation_tanru", *uiNode, nullptr);
}

void BaseLayer::backUIAction(const std::string& uiName, const std::string& targetName, std::function<void()> callFun) {
    UIManager& mgr = uiMgr();
    const auto serial = mgr.switchSerial();
    // Everything is captured by value except the manager, because the hand-over may run after this
    // call has returned. If the serial was 7 here and is 8 when the exit ends, neither the target
    // nor callFun is run.
    auto handOver = [&mgr, targetName, callFun = std::move(callFun), serial] {
        // A later switch supersedes this one's hand-over.
        if (serial != mgr.switchSerial()) return;
        if (!targetName.empty()) {
            // The target is hidden before its entry starts; beginUIAction makes it visible again.
            mgr.hideLayer(targetName);
            if (BaseLayer* target = mgr.getLayer(targetName)) target->beginUIAction(targetName);
        }
        if (callFun) callFun();
    };
    if (_actionMgr.has(layoutFile(uiName), "Animation_tanru"))
        _actionMgr.play(layoutFile(uiName), "Animation_tanru", *uiNode, std::move(handOver));
    else
        handOver();
}
