// FightLy, the flow of a game: the screen's construction (score and level labels, touch
// wiring), game start and clean-up, and the score and level display with the level banner.
//
// The growth timer is the game's one repeating timer (FightLyGrowth.cpp): init starts it,
// reset and game over cancel it. Delayed steps of the flow (a rising row waiting for a clear
// cycle, the hand-over to the result screen) are actions on the screen node, so reset's
// stopAllActions cancels them.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include "engine/core/ColorRect.h"
#include "engine/core/Label.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kScoreFont = "Arial-BoldMT";
constexpr int kScoreSize = 48;
constexpr int kLevelSize = 38;
constexpr int kBannerSize = 60;
constexpr int kHudZ = 900;         // score plate and pause button
constexpr int kLevelZ = 10000;
constexpr int kBackgroundZ = 0;
constexpr int kHighlightZ = 1;
constexpr float kLevelX = 100;
constexpr float kLevelBelowTop = 60;

constexpr float kBannerHold = 0.5f;
constexpr float kBannerFade = 1;
constexpr float kBannerRise = 100;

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
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, PAUSE_BUTTON)) pause->setZOrder(kHudZ);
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
    showBG(HIDDEN_X);

    _score = 0;
    _level = 1;
    _isEliminate = false;
    setScore();

    _canTouch = true;
    if (engine::Node* pause = UIManager::seekNodeByName(uiNode, PAUSE_BUTTON)) pause->setTouchEnabled(true);
    appear();

    showSymbolsState();
    const bool on = uiMgr()._isPlayingMusic;
    showSoundState(on);
    if (on) app_.audio().playMusic(GAME_MUSIC, true);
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
        bg->setPosition(HIDDEN_X, ADVERT_HEIGHT);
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
    const int level = board::levelOf(_score);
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

