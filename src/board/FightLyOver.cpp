// FightLy, game over: the board brought to rest, the share picture when the best is beaten,
// and the hand-over to the result screen.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "screens/ResultLy.h"
#include "screens/UIManager.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kHandOver = 1.5f;  // game over to the result screen
constexpr float kBlinkTime = 3;
constexpr int kBlinks = 15;
constexpr const char* kBestKey = "score";
constexpr const char* kShareFile = "share.jpg";

// The share banner and its elements, in banner coordinates (w = screen width).
constexpr int kShareZ = 20000;
constexpr float kShareHeight = 120;
constexpr engine::Color4 kShareBack{240, 240, 240, 255};
constexpr engine::Color3 kShareText{30, 30, 30};
constexpr int kShareMin = 12500;
constexpr int kShareMax = 27896;

} // namespace

void FightLy::onOver() {
    if (_isOver) return;
    _isOver = true;

    for (int col = 1; col <= MAX_COL; ++col) {
        if (cell(MAX_ROW - 1, col).val <= 0) continue;
        if (engine::Node* n = blockNode(getTag(MAX_ROW - 1, col))) n->runAction(engine::blink(kBlinkTime, kBlinks));
    }

    // The board comes to rest: no timer, no waiting rising row, no tap move, no moving
    // block, no spawn animation, no board touches.
    cancelGrowTimer();
    stopAllActions();
    _actBegan = 0;
    if (_curNode) _curNode->stopAllActions();
    _actMoveX = _actMoveY = 0;
    if (engine::Node* tip = uiNode->getChildByTag(UPTIP_TAG)) tip->stopAllActions();
    _canTouch = false;

    app_.audio().pauseMusic();
    uiMgr().playSound("gameover.mp3");

    const long long best = app_.store().getInt(kBestKey, 0);
    if (best < _score || best == 0) screen();

    runAction(engine::delayedCall(kHandOver, [this] { handOverToResult(); }));
}

void FightLy::handOverToResult() {
    UIManager& mgr = uiMgr();
    // The game screen stays under the result screen while it grows; its pause button must
    // not be reached through the gaps meanwhile.
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, PAUSE_BUTTON)) pause->setTouchEnabled(false);
    auto* result = dynamic_cast<ResultLy*>(mgr.replaceLayer(UIManager::uiName::UI_RESULT));
    if (!result) {
        app_.log().error("FightLy:onOver no result screen");
        return;
    }
    setVisible(true);
    const engine::Size canvas = app_.canvasSize();
    result->setAnchor({0.5f, 0.5f});
    result->setPosition(canvas.width / 2, canvas.height / 2);
    result->setScore(_score);
    result->setScale(0.001f);
    result->runAction(engine::sequence(engine::scaleTo(0.3f, 1.1f), engine::scaleTo(0.2f, 1),
                                       engine::callFunc([this, result, &mgr] {
                                           // A retry or home during the scale-in has shown
                                           // another screen; leave that one alone.
                                           if (mgr.currentUIName == UIManager::uiName::UI_RESULT) setVisible(false);
                                           result->PingFenON();
                                       })));
    app_.audio().pauseMusic();
}

int FightLy::shareNumber() {
    // The clock's seconds in decimal, read backwards: its last six digits in reverse order.
    std::string digits = std::to_string(app_.services().epochSeconds());
    std::reverse(digits.begin(), digits.end());
    digits = digits.substr(0, 6);
    app_.random().seed(std::stoull(digits));
    return app_.random().range(kShareMin, kShareMax);
}

void FightLy::screen() {
    engine::Scene* scene = app_.director().runningScene();
    if (!scene) return;
    const float w = app_.canvasSize().width;
    engine::Assets& assets = app_.assets();

    auto banner = std::make_unique<engine::ColorRect>(kShareBack, engine::Size{w, kShareHeight});
    banner->setAnchor({0, 0});
    banner->setPosition(0, 0);

    auto icon = std::make_unique<engine::Sprite>(assets.image("Icon-100.png"));
    icon->setAnchor({0.5f, 0.5f});
    icon->setPosition(w / 2 - 220, 60);
    banner->addChild(std::move(icon));

    auto title = std::make_unique<engine::Label>(assets.font("Arial", 35), "Tilvane");
    title->setColor(kShareText);
    title->setAnchor({0, 0.5f});
    title->setPosition(w / 2 - 135, 80);
    banner->addChild(std::move(title));

    auto badge = std::make_unique<engine::Sprite>(assets.image("Sp_WxBeiJing02.png"));
    badge->setAnchor({0, 0});
    badge->setPosition(w / 2 - 135, 25);
    const float badgeWidth = badge->size().width;
    banner->addChild(std::move(badge));

    auto number = std::make_unique<engine::Label>(assets.font("Arial", 25), "(" + std::to_string(shareNumber()) + ")");
    number->setColor(kShareText);
    number->setAnchor({0, 0});
    number->setPosition(w / 2 - 135 + badgeWidth + 15, 23);
    banner->addChild(std::move(number));

    auto corner = std::make_unique<engine::Sprite>(assets.image("Sp_WxBeiJing01.png"));
    corner->setAnchor({1, 0});
    corner->setPosition(w, 0);
    banner->addChild(std::move(corner));

    engine::Node* shown = scene->addChild(std::move(banner), kShareZ, 0);
    const std::string path = app_.files().writableDir() + kShareFile;
    const bool saved = app_.saveFrame(path);
    shown->removeFromParent();

    if (saved) app_.log().info(path);
    else app_.log().error("FightLy:screen cannot write " + path);
}
