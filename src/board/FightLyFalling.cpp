// FightLy, the falling block: the spawn with its strip animation, the next-block preview, the
// column highlight with its landing marker, sideways moves, the fall, and the model move that
// ends each move and tests for the landing. Where a move may go and where it ends, the model
// answers (model/Sideways.h).
//
// The block's kind stands in one model cell, its tag cell (the node's tag); its position cell
// is the cell of its bottom-left corner. A fall is one move straight to the landing row, so
// the tag cell changes only in exchangeByTag (and in a rising row).
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "board/model/GameOver.h"
#include "board/model/Sideways.h"
#include "screens/UIManager.h"

#include "engine/core/ColorRect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kSpawnTime = 0.5f;     // the strip shrinks back to one cell
constexpr float kFadeDelay = 0.3f;     // the next preview waits, then fades in
constexpr float kFadeTime = 0.3f;
constexpr int kMarkerHeightDiv = 5;    // the landing marker is a fifth of a cell high

} // namespace

void FightLy::appear() {
    _isEliminate = false;
    if (_curNode) {
        // Its model cell goes in the sweep below.
        _curNode->removeFromParent();
        _curNode = nullptr;
    }
    _actMoveX = _actMoveY = 0;
    checkNodeTable();
    showBG(HIDDEN_X);

    if (board::topRowTaken(_tbNode)) {
        onOver();
        return;
    }

    int kind = 0;
    int col = 0;
    if (fixtureNext_) {
        // A fixture names this spawn's kind and column; the next kind is still drawn.
        kind = fixtureNext_->first;
        _nextNodeId = getRandColorId();
        col = fixtureNext_->second;
        fixtureNext_.reset();
        if (col < 1 || col > MAX_COL) {
            app_.log().error("FightLy:appear fixture column " + std::to_string(col) + " off the board");
            col = std::clamp(col, 1, MAX_COL);
        }
    } else {
        kind = _nextNodeId != 0 ? _nextNodeId : getRandColorId();
        _nextNodeId = getRandColorId();
        col = app_.random().range(1, MAX_COL);
    }
    _curNode = createNode(kind, MAX_ROW, col);
    kind = cell(MAX_ROW, col).val;
    _speedY = 2;

    // The spawn strip: the preview of this block's kind, its unscaled left edge on the spawn
    // column, stretched about the middle of its bottom edge.
    UpColorTip(kind, false);
    engine::Node* strip = uiNode->getChildByTag(UPTIP_TAG);
    _canTouch = false;
    uiMgr().playSound("merge.wav");
    if (!strip) {
        // No strip to carry the animation: keep its timing on the block itself.
        _curNode->runAction(engine::delayedCall(kSpawnTime, [this, col] { endSpawn(col); }));
        return;
    }
    const float width = strip->size().width;
    const float stretch = static_cast<float>((MAX_COL - col + (MAX_COL + 1) / 2) * 2 + 1);
    strip->setAnchor({0.5f, 0});
    strip->setPosition(getX(col) + width / 2, strip->position().y);
    strip->setScale(stretch, 1);
    strip->stopAllActions();
    strip->runAction(engine::sequence(engine::scaleTo(kSpawnTime, 1, 1), engine::callFunc([this, col] { endSpawn(col); })));
}

void FightLy::endSpawn(int col) {
    if (_curNode) {
        const engine::Vec2 p = _curNode->position();
        _curNode->setPosition(p.x, p.y - static_cast<float>(NODE_HEIGHT) / UPTIP_HIGHT_PER);
    }
    UpColorTip(_nextNodeId, true);
    dropOff(col);
    _canTouch = true;
}

void FightLy::UpColorTip(int colorId, bool fade) {
    while (engine::Node* old = uiNode->getChildByTag(UPTIP_TAG)) old->removeFromParent();
    const float height = static_cast<float>(NODE_HEIGHT) / UPTIP_HIGHT_PER;
    float width = 0;
    if (colorId >= 1 && colorId <= colorCount()) {
        width = static_cast<float>(NODE_WIDTH);
    } else if (colorId == wildKind() || colorId == bombKind()) {
        width = static_cast<float>(NODE_WIDTH * MAX_COL);
    } else {
        _nextNodeId = 0;
        return;
    }
    std::unique_ptr<engine::Node> strip = makeKindRect(colorId, {width, height});
    // 0.2 of a cell below the bottom edge of the spawn row, so the strip is centred on it.
    strip->setPosition(0, ADVERT_HEIGHT + static_cast<float>(NODE_HEIGHT) * (MAX_ROW - 2 + 2 / UPTIP_HIGHT_PER));
    strip->setScale(static_cast<float>(MAX_COL), 1);
    addSymbol(*strip, colorId);
    fitTipSymbol(*strip);
    engine::Node* node = uiNode->addChild(std::move(strip), 2, UPTIP_TAG);
    if (fade) {
        node->setOpacity(0);
        node->runAction(engine::sequence(engine::delayTime(kFadeDelay), engine::fadeIn(kFadeTime)));
    }
}

void FightLy::showBG(float x) {
    if (!_bgNode) return;
    const int col = columnOfX(x);
    _bgNode->setPosition(getX(col), ADVERT_HEIGHT);
    if (!_curNode) return;
    const auto [row, tagCol] = getPosByTag(_curNode->tag());
    const int kind = _tbNode.kind(row, tagCol);
    while (engine::Node* old = _bgNode->getChildByTag(MARKER_TAG)) old->removeFromParent();
    if (kind <= 0) return;
    std::unique_ptr<engine::Node> marker =
        makeKindRect(kind, {static_cast<float>(NODE_WIDTH), static_cast<float>(NODE_HEIGHT) / kMarkerHeightDiv});
    marker->setPosition(0, getY(getMaxPosYAtCol(col)) - ADVERT_HEIGHT);
    addSymbol(*marker, kind);
    _bgNode->addChild(std::move(marker), 0, MARKER_TAG);
}

bool FightLy::isCurNodeExist() {
    if (_curNode) return true;
    app_.log().error("FightLy:isCurNodeExist");
    appear();
    return false;
}

void FightLy::translation(float x, bool hasAction) {
    if (!isCurNodeExist()) return;
    const int newCol = columnOfX(x);
    const engine::Vec2 nd = _curNode->position();
    const auto [row, col] = getPosByPt(nd);
    if (newCol < 1 || newCol > MAX_COL) return;
    showBG(getX(newCol + 1));

    if (nd.x == getX(newCol) || !board::canMoveSideways(_tbNode, row, col, newCol)) return;

    stopActXY();
    uiMgr().playSound("move.mp3");
    if (hasAction) {
        _curDstCol = newCol;
        engine::Node* block = _curNode;
        auto slide = engine::easeSineOut(engine::moveBy(_rangTime, {getX(newCol) - nd.x, 0}));
        runBlockMove(engine::sequence(std::move(slide), engine::callFunc([this, block, newCol] {
                         if (_curNode != block) return;
                         _actMoveX = 0;
                         _curDstCol = 0;
                         block->setPosition(getX(newCol), block->position().y);
                         exchangeByTag(newCol);
                     })),
                     _actMoveX);
        // The block falls on while it slides, toward the column it slides to.
        dropOff(newCol);
    } else {
        _curNode->setPosition(getX(newCol), nd.y);
        exchangeByTag(newCol);
    }
}

void FightLy::dropOff(int col) {
    if (!isCurNodeExist()) return;
    if (_actMoveY) {
        _curNode->stopAction(_actMoveY);
        _actMoveY = 0;
    }
    const int row = getPosByTag(_curNode->tag()).first;
    if (_tbNode.restsAt(row, col)) {
        if (_curDstCol > 0) {
            // The slide under way makes the model move and resolves the landing.
            app_.log().error("FightLy:dropOff return!!!!!!!!!!!!" + std::to_string(_curDstCol));
            return;
        }
        exchangeByTag(col);
        return;
    }
    // At least one row: a look-ahead of 0 (a speed below 1 / _dropTime, which play never
    // sets) would aim at the block's own row, end at once and start the same fall again.
    const int lookAhead = std::max(1, static_cast<int>(std::floor(_speedY * _dropTime)));
    const int target = std::max(1, board::getNextPos(_tbNode, row, col, -lookAhead, 0).first);
    _curDstRow = target;

    engine::Node* block = _curNode;
    const float y = block->position().y;
    const float endY = getY(target);
    // A target at or above the block (after a slide onto a stack level with it) ends at once.
    const float seconds = std::max(0.0f, (y - endY) / (_speedY * static_cast<float>(NODE_HEIGHT)));
    runBlockMove(engine::sequence(engine::moveBy(seconds, {0, endY - y}), engine::callFunc([this, block, col, endY] {
                     if (_curNode != block) return;
                     _actMoveY = 0;
                     _curDstRow = 0;
                     block->setPosition(block->position().x, endY);
                     exchangeByTag(col);
                 })),
                 _actMoveY);
}

void FightLy::runBlockMove(engine::ActionPtr move, engine::ActionId& handle) {
    engine::Node* block = _curNode;
    handle = 0;
    const engine::ActionId id = block->runAction(std::move(move));
    if (_curNode == block && block->isActionRunning(id)) handle = id;
}

void FightLy::exchangeByTag(int dstCol) {
    if (!isCurNodeExist()) return;
    const int row = getPosByPt(_curNode->position()).first;
    const auto [tagRow, tagCol] = getPosByTag(_curNode->tag());
    if (IsInvalid(row, dstCol) || IsInvalid(tagRow, tagCol)) {
        app_.log().error("FightLy:exchangeByTag off the board\t" + std::to_string(row) + "\t" + std::to_string(dstCol));
        return;
    }
    if (row != tagRow || dstCol != tagCol) {
        cell(row, dstCol).val = cell(tagRow, tagCol).val;
        cell(tagRow, tagCol).val = 0;
        _curNode->setTag(getTag(row, dstCol));
    }
    if (_tbNode.restsAt(row, dstCol))
        disappear(row, dstCol);
    else
        dropOff(dstCol);
}

void FightLy::stopActXY() {
    if (_curNode) {
        if (_actMoveX) _curNode->stopAction(_actMoveX);
        if (_actMoveY) _curNode->stopAction(_actMoveY);
    }
    _actMoveX = _actMoveY = 0;
}
