// FightLy, the flow of a game: the screen's construction (score and level display, touch
// wiring), the pause button and panel, game start and clean-up, the score and level display,
// the rising rows on the growth timer, game over with its hand-over to the result screen, and
// the share picture.
//
// The growth timer is the game's one repeating timer: init starts it, a rising row from 500
// points on replaces it, reset and game over cancel it. Delayed steps of the flow (a rising
// row waiting for a clear cycle, the hand-over) are actions on the screen node, so reset's
// stopAllActions cancels them.
#include "app/scenes/FightLy.h"

#include "app/MyApp.h"
#include "app/scenes/ResultLy.h"
#include "app/scenes/UIManager.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kScoreFont = "Arial-BoldMT";
constexpr int kScoreSize = 48;
constexpr int kLevelSize = 38;
constexpr int kBannerSize = 60;
constexpr int kHudZ = 900;         // score plate and pause button
constexpr int kLevelZ = 10000;
constexpr int kPanelZ = 99999;
constexpr int kBackgroundZ = 0;
constexpr int kHighlightZ = 1;
constexpr float kLevelX = 100;
constexpr float kLevelBelowTop = 60;
constexpr float kHidden = -1000;   // an x whose column lies wholly off the screen's left

constexpr float kGrowWait = 0.1f;  // a rising row waiting for the end of a clear cycle
constexpr float kHandOver = 1.5f;  // game over to the result screen
constexpr float kBlinkTime = 3;
constexpr int kBlinks = 15;
constexpr float kBannerHold = 0.5f;
constexpr float kBannerFade = 1;
constexpr float kBannerRise = 100;

constexpr const char* kPause = "Icon_Pause01";
constexpr const char* kPanel = "Icon_PaBlack01";
constexpr const char* kSoundButton = "Button_20";
constexpr const char* kSoundOn = "Icon_PaVoice_ON01.png";
constexpr const char* kSoundOff = "Icon_PaVoice_Off01.png";
constexpr const char* kSoundOnPressed = "Icon_PaVoice_ON01_P.png";
constexpr const char* kSoundOffPressed = "Icon_PaVoice_Off01_P.png";
constexpr const char* kSymbolsButton = "Button_symbols";
constexpr const char* kMusic = "bkgin02.mp3";
constexpr const char* kSoundKey = "ISPLAYINGMUSIC";
constexpr const char* kBestKey = "score";
constexpr const char* kShareFile = "share.jpg";

// The share banner and its elements, in banner coordinates (w = screen width).
constexpr int kShareZ = 20000;
constexpr float kShareHeight = 120;
constexpr engine::Color4 kShareBack{240, 240, 240, 255};
constexpr engine::Color3 kShareText{30, 30, 30};
constexpr int kShareMin = 12500;
constexpr int kShareMax = 27896;

// The pop of a label: six scale-to steps, 0.4 s in all.
engine::ActionPtr popSequence() {
    using engine::scaleTo;
    return engine::sequence(scaleTo(0.05f, 1.8f), scaleTo(0.15f, 0.8f), scaleTo(0.05f, 1.2f), scaleTo(0.05f, 0.9f),
                            scaleTo(0.05f, 1.05f), scaleTo(0.05f, 1));
}

void pop(engine::Node* label) {
    if (!label) return;
    label->stopAllActions();
    label->runAction(popSequence());
}

} // namespace

FightLy::FightLy(MyApp& app, std::unique_ptr<engine::Widget> root) : BaseLayer(app, std::move(root)) {}

FightLy::~FightLy() = default;

void FightLy::registChildButton() {
    UIManager& mgr = uiMgr();
    mgr.seekButton(uiNode, kPause, [this](engine::Button&) { onPause(); });
    mgr.seekButton(uiNode, "Icon_PaStart01", [this](engine::Button&) { onContinue(); });
    mgr.seekButton(uiNode, "Icon_PaReset01", [this](engine::Button&) { onRestart(); });
    mgr.seekButton(uiNode, "Icon_PaInterface01", [this](engine::Button&) { onHome(); });
    mgr.seekButton(uiNode, kSoundButton, [this](engine::Button&) { onSound(); });
    mgr.seekButton(uiNode, "Button_15", [this](engine::Button&) { onMoreApps(); });
    mgr.seekButton(uiNode, kSymbolsButton, [this](engine::Button&) {
        app_.store().setBool(SYMBOLS_KEY, !symbolsOn());
        refreshSymbols();
        showSymbolsState();
    });
}

void FightLy::build() {
    const engine::Size canvas = app_.canvasSize();
    if (uiNode->size().width <= 0 || uiNode->size().height <= 0) uiNode->setSize(canvas);

    // Board touches: the root takes every touch that no button swallows, and lets it go on.
    uiNode->setTouchEnabled(true);
    uiNode->setSwallowTouches(false);
    uiNode->setTouchHandler([this](engine::Node&, const engine::TouchEvent& ev) {
        if (ev.phase == engine::TouchEvent::Phase::Cancelled) return true;
        return onTouch(ev);
    });

    engine::Node* plate = UIManager::seekNodeByName(uiNode, "Image_9");
    if (plate) plate->setZOrder(kHudZ);
    else app_.log().error("FightLy:build no widget Image_9");
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, kPause)) pause->setZOrder(kHudZ);
    else app_.log().error("FightLy:build no widget Icon_Pause01");

    auto score = std::make_unique<engine::Label>(app_.assets().font(kScoreFont, kScoreSize), "0");
    if (plate) {
        score->setPosition(plate->size().width / 2, plate->size().height / 2);
        scoreLabel_ = plate->addChild(std::move(score), 0, SCORE_LABEL_TAG);
    }
    auto level = std::make_unique<engine::Label>(app_.assets().font(kScoreFont, kLevelSize), "Level 1");
    level->setPosition(kLevelX, canvas.height - kLevelBelowTop);
    levelLabel_ = uiNode->addChild(std::move(level), kLevelZ, LEVEL_TAG);
}

void FightLy::showPauseUI(bool bPause) {
    engine::Node* pause = UIManager::seekNodeByName(uiNode, kPause);
    engine::Node* panel = UIManager::seekNodeByName(uiNode, kPanel);
    if (panel) {
        panel->setZOrder(kPanelZ);
        panel->setVisible(bPause);
    }
    if (pause) pause->setVisible(!bPause);
}

void FightLy::showMask(bool on) {
    if (engine::Node* mask = uiNode->getChildByTag(MASK_LAYER_TAG)) mask->setVisible(on);
}

void FightLy::onPause() {
    showPauseUI(true);
    app_.director().pause();
    _canTouchBeforePause = _canTouch;
    _canTouch = false;
    showMask(true);
}

void FightLy::onContinue() {
    showPauseUI(false);
    app_.director().resume();
    // Touches come back as they were: a spawn animation still locks them until its end,
    // and after game over the board stays at rest.
    _canTouch = _canTouchBeforePause && !_isOver;
    showMask(false);
}

void FightLy::onRestart() {
    app_.director().resume();
    _canTouch = true;
    showMask(false);
    init();
}

void FightLy::onHome() {
    reset();
    app_.director().resume();
    _canTouch = true;
    showMask(false);
    uiMgr().replaceLayer(UIManager::uiName::UI_MAIN);
}

void FightLy::showSoundState(bool on) {
    auto* button = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, kSoundButton));
    if (!button) return;
    button->loadTextureNormal(on ? kSoundOn : kSoundOff);
    button->loadTexturePressed(on ? kSoundOnPressed : kSoundOffPressed);
}

void FightLy::showSymbolsState() {
    auto* button = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, kSymbolsButton));
    if (!button) return;
    const std::string image = symbolsOn() ? "Icon_PaSymbols01" : "Icon_PaSymbolsOff01";
    button->loadTextureNormal(image + ".png");
    button->loadTexturePressed(image + "_P.png");
}

void FightLy::onSound() {
    UIManager& mgr = uiMgr();
    const bool on = !mgr._isPlayingMusic;
    if (on) app_.audio().playMusic(kMusic, true);
    else app_.audio().pauseMusic();
    showSoundState(on);
    mgr._isPlayingMusic = on;
    app_.store().setBool(kSoundKey, on);
}

void FightLy::onMoreApps() {
    if (app_.isAndroid()) {
        app_.host().gotoMore();
    } else if (const std::string& link = app_.settings().appsLink; !link.empty()) {
        app_.services().openUrl(link);
    } else {
        app_.log().info("FightLy:more no link to the maker's apps is configured");
    }
    app_.audio().pauseMusic();
}

void FightLy::startGrowTimer(float interval) {
    cancelGrowTimer();
    _handlerGrowUp = app_.director().scheduler().schedule([this](float) { onGrowUp(); }, interval);
}

void FightLy::cancelGrowTimer() {
    if (_handlerGrowUp) app_.director().scheduler().cancel(_handlerGrowUp);
    _handlerGrowUp = 0;
}

void FightLy::init() {
    _isOver = false;
    sizeBoard();
    pickPalette();
    // The falling block's node goes with the others in reset.
    _curNode = nullptr;
    reset();
    emptyModel();
    _tbEliminate.clear();
    _tbDropElem.clear();
    _resetRowNum = 0;
    createInitialRows();

    _growUp = DEFAULT_GROWUP;
    startGrowTimer(_growUp);

    _speedY = 2;
    _touch = TouchRecord{};
    _dropTime = 10;
    _curDstRow = 0;
    _curDstCol = 0;
    _nextNodeId = 0;
    showBG(kHidden);

    _score = 0;
    _level = 1;
    _isEliminate = false;
    setScore();

    _canTouch = true;
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, kPause)) pause->setTouchEnabled(true);
    appear();

    showSymbolsState();
    const bool on = uiMgr()._isPlayingMusic;
    showSoundState(on);
    if (on) app_.audio().playMusic(kMusic, true);
}

void FightLy::removeBoardNodes() {
    // Every tag a board of any size gives its cells; blocks in their clear animation carry
    // larger tags and finish on their own.
    const int lastTag = std::max(MAX_ROW, 16) * MAX_COL;
    std::vector<engine::Node*> doomed;
    for (const auto& child : uiNode->children())
        if (child->tag() >= 1 && child->tag() <= lastTag) doomed.push_back(child.get());
    for (engine::Node* n : doomed) n->removeFromParent();
    _curNode = nullptr;
    _actMoveX = _actMoveY = 0;
}

void FightLy::reset() {
    showPauseUI(false);
    removeBoardNodes();
    // The preview carries the spawn animation, whose end would start a fall.
    while (engine::Node* tip = uiNode->getChildByTag(UPTIP_TAG)) tip->removeFromParent();
    cancelGrowTimer();

    const engine::Size canvas = app_.canvasSize();
    if (!_bgNode) {
        auto bg = std::make_unique<engine::ColorRect>(engine::Color4{255, 255, 255, 15},
                                                      engine::Size{static_cast<float>(NODE_WIDTH), canvas.height});
        bg->setAnchor({0, 0});
        bg->setPosition(kHidden, ADVERT_HEIGHT);
        _bgNode = uiNode->addChild(std::move(bg), kHighlightZ);
    }
    if (!uiNode->getChildByTag(MASK_LAYER_TAG)) {
        auto mask = std::make_unique<engine::ColorRect>(engine::Color4{0, 0, 0, 150}, canvas);
        mask->setAnchor({0, 0});
        mask->setVisible(false);
        uiNode->addChild(std::move(mask), MASK_LAYER_TAG, MASK_LAYER_TAG);
    }
    if (!uiNode->getChildByTag(MASK_BG_TAG)) {
        auto grey = std::make_unique<engine::ColorRect>(engine::Color4{50, 50, 50, 255}, canvas);
        grey->setAnchor({0, 0});
        uiNode->addChild(std::move(grey), kBackgroundZ, MASK_BG_TAG);
    }
    // The screen's delayed calls: a waiting rising row, the settle's call, the tap move and
    // the hand-over to the result screen.
    stopAllActions();
    _actBegan = 0;
}

void FightLy::setScore() {
    if (scoreLabel_) {
        scoreLabel_->setText(std::to_string(_score));
        pop(scoreLabel_);
    }
    const int level = static_cast<int>(_score / SCORE_GROWUP) + 1;
    if (level > _level) {
        _level = level;
        if (levelLabel_) {
            levelLabel_->setText("Level " + std::to_string(_level));
            pop(levelLabel_);
        }
        showLevelBanner(_level);
    } else if (levelLabel_) {
        levelLabel_->setText("Level " + std::to_string(_level));
    }
}

void FightLy::showLevelBanner(int level) {
    // One banner at a time: a newer level replaces one still fading.
    while (engine::Node* old = uiNode->getChildByTag(BANNER_TAG)) old->removeFromParent();
    const engine::Size canvas = app_.canvasSize();
    auto banner = std::make_unique<engine::Label>(app_.assets().font(kScoreFont, kBannerSize),
                                                  "Level " + std::to_string(level));
    banner->setPosition(canvas.width / 2, canvas.height * 2 / 3);
    engine::Node* node = uiNode->addChild(std::move(banner), BANNER_TAG, BANNER_TAG);
    node->runAction(engine::sequence(
        engine::delayTime(kBannerHold),
        engine::parallel(engine::fadeOut(kBannerFade), engine::moveBy(kBannerFade, {0, kBannerRise})),
        engine::callFunc([node] { node->removeFromParent(); })));
}

void FightLy::onGrowUp() {
    if (_isOver) return;
    // A clear cycle runs: try again in 0.1 s, one waiting call per tick.
    if (_isEliminate) {
        runAction(engine::delayedCall(kGrowWait, [this] { onGrowUp(); }));
        return;
    }
    checkNodeTable();

    if (_score >= SCORE_GROWUP) {
        _growUp = static_cast<float>(
            std::max<long long>(TOP_GROWUP, DEFAULT_GROWUP - _score / SCORE_GROWUP));
        startGrowTimer(_growUp);
    }

    // The nodes that show the board now, before the shift creates nodes with the same tags.
    const CellList copy = _tbNode;
    std::vector<engine::Node*> shown(copy.size(), nullptr);
    for (std::size_t i = 0; i < copy.size(); ++i) {
        engine::Node* n = copy[i].val > 0 ? blockNode(getTag(copy[i].row, copy[i].col)) : nullptr;
        shown[i] = n == _curNode ? nullptr : n;
    }
    for (Cell& c : _tbNode) c.val = 0;

    for (int col = 1; col <= MAX_COL; ++col) createNode(-1, 1, col);

    int fallRow = 0;
    int fallCol = 0;
    if (_curNode) std::tie(fallRow, fallCol) = getPosByTag(_curNode->tag());
    auto at = [&](int row, int col) { return static_cast<std::size_t>((row - 1) * MAX_COL + (col - 1)); };

    for (int row = 2; row <= MAX_ROW; ++row) {
        for (int col = 1; col <= MAX_COL; ++col) {
            const std::size_t below = at(row - 1, col);
            if (copy[below].val <= 0 || (row - 1 == fallRow && col == fallCol)) continue;
            if (shown[below]) shown[below]->removeFromParent();
            shown[below] = nullptr;
            createNode(copy[below].val, row, col);
        }
    }
    // Blocks of the copy's top row are not carried over.
    for (engine::Node* n : shown)
        if (n) n->removeFromParent();

    for (int col = 1; col <= MAX_COL; ++col) {
        if (getMaxPosYAtCol(col) == MAX_ROW - 1) {
            // The falling block keeps its kind in its cell, so the board at rest agrees
            // with what it shows.
            if (_curNode && !IsInvalid(fallRow, fallCol) && cell(fallRow, fallCol).val == 0)
                cell(fallRow, fallCol).val = copy[at(fallRow, fallCol)].val;
            onOver();
            return;
        }
    }

    if (!_curNode) {
        app_.log().error("FightLy:onGrowUp self._curNode is nil!\t" + std::to_string(fallRow) + "\t" +
                         std::to_string(fallCol));
        appear();
        return;
    }

    // The falling block stays where it is on the screen and takes the cell of its position.
    auto [row, col] = getPosByPt(_curNode->position());
    row = std::clamp(row, 1, MAX_ROW);
    col = std::clamp(col, 1, MAX_COL);
    // A block may overlap the top block of a column by part of a row (after a slide beside
    // it); the risen stack then holds that cell, and the block rests on the stack.
    while (row < MAX_ROW && cell(row, col).val > 0) ++row;
    const int kind = IsInvalid(fallRow, fallCol) ? 0 : copy[at(fallRow, fallCol)].val;
    cell(row, col).val = kind;
    _curNode->setTag(getTag(row, col));

    if (row == 1 || cell(row - 1, col).val > 0) {
        stopActXY();
        disappear(row, col);
        return;
    }
    // A slide under way runs toward _curDstCol, and so does its fall. A stopped slide leaves
    // _curDstCol behind, so only the running action tells that one is under way.
    engine::Node* block = _curNode;
    auto sliding = [this] { return _curNode && _curDstCol > 0 && _actMoveX && _curNode->isActionRunning(_actMoveX); };
    if (sliding()) {
        const auto [endRow, endCol] = getNextPos(row, col, 0, _curDstCol - col);
        const bool blocked = !IsInvalid(row, _curDstCol) && cell(row, _curDstCol).val > 0;
        if (endCol != _curDstCol || blocked) {
            const engine::ActionId before = _actMoveX;
            if (endCol != _curDstCol) translation(getX(endCol), true);
            if (_curNode != block) return;  // it landed
            if (!sliding() || _actMoveX == before) {
                // No new slide: the one under way would end inside the risen stack. It stops,
                // and the block goes back over its own column and falls on there.
                stopActXY();
                _curNode->setPosition(getX(col), _curNode->position().y);
                _curDstCol = 0;
                dropOff(col);
            }
            checkNodeTable();
            return;
        }
    }
    if (_curDstRow > 0) {
        const int lookAhead = static_cast<int>(_speedY * _dropTime);
        const auto [endRow, endCol] = getNextPos(row, sliding() ? _curDstCol : col, -lookAhead, 0);
        if (endRow > _curDstRow) dropOff(endCol);
    }
    checkNodeTable();
}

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
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, kPause)) pause->setTouchEnabled(false);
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
    std::shared_ptr<engine::Image> picture = app_.renderFrame();
    shown->removeFromParent();

    const std::string path = app_.files().writableDir() + kShareFile;
    if (picture && picture->savePng(path)) app_.log().info(path);
}
