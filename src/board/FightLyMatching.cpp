// FightLy, matching and chains on the screen: the landing resolution, clearing with its
// score, sounds and animation, the settle falls, the chain passes and the repair pass. What
// clears, where blocks settle and which gaps close, the model's rule functions answer
// (model/Landing.h, ChainPass.h, Settle.h, RepairGaps.h); this file animates the answers.
//
// A clear cycle runs from a landing that clears (or a lone bomb) through settles and chain
// passes until a pass finds nothing; it always ends in appear(), which clears _isEliminate.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "board/model/ChainPass.h"
#include "board/model/ClearList.h"
#include "board/model/Landing.h"
#include "board/model/RepairGaps.h"
#include "board/model/Settle.h"
#include "screens/UIManager.h"

#include <cmath>
#include <string>

namespace {

constexpr float kJumpTime = 0.3f;
constexpr float kDropTime = 0.3f;

} // namespace

void FightLy::disappear(int row, int col) {
    if (!isCurNodeExist()) return;
    uiMgr().playSound("down.mp4");
    const int kind = _tbNode.kind(row, col);
    if (kind == 0) {
        app_.log().error("FightLy:disappear colorType is 0");
        return;
    }
    stopActXY();
    _curNode->setPosition(getX(col), getY(row));
    _curNode = nullptr;  // an ordinary board block from now on
    checkNodeTable();

    const board::Landing landing = board::landingClear(_tbNode, row, col);
    if (landing.blast) uiMgr().playSound("baoza.mp3");
    _tbEliminate = landing.cleared;
    if (!_tbEliminate.empty()) {
        _isEliminate = true;
        _chainMark.firstClear();
        EliminateNode(landing.blast);
    } else {
        appear();
    }
}

// Scores and clears _tbEliminate and starts the settle. A list of one cell (a lone bomb, a
// single floating gap) clears like any other, so the cycle always continues.
void FightLy::EliminateNode(bool bBlastSound) {
    const int n = static_cast<int>(_tbEliminate.size());
    if (n == 0) {
        app_.log().error("FightLy:EliminateNode nothing to clear");
        appear();
        return;
    }
    _score += board::computeScore(n);
    setScore();
    const CellList cleared = _tbEliminate;
    for (const Cell& e : cleared) EliminateNodeAct(e.row, e.col, bBlastSound);
    ResetOctopusRow();
}

void FightLy::EliminateNodeAct(int row, int col, bool bBlastSound) {
    engine::Node* node = blockNode(getTag(row, col));
    if (!node) {
        pauseError(row, col);
        return;
    }
    cell(row, col).val = 0;
    // Out of the board's tag range, so no lookup of a cell finds it while it flies.
    node->setZOrder(node->zOrder() + 500);
    node->setTag(node->tag() + CLEARING_TAG_OFFSET);

    float offset = 0;
    float angle = 0;
    if (app_.random().range(0, 1) == 1) {
        offset = 2.0f * static_cast<float>(NODE_WIDTH);
        angle = 180;
    } else {
        offset = -static_cast<float>(NODE_WIDTH) / 2.0f;
        angle = -180;
    }
    if (!bBlastSound) uiMgr().playSound("delete.wav");

    using namespace engine;
    node->runAction(sequence(
        parallel(easeSineOut(jumpBy(kJumpTime, Vec2{offset, 0}, 2.0f * static_cast<float>(NODE_HEIGHT), 1)),
                 rotateBy(kJumpTime, angle)),
        moveBy(kDropTime, Vec2{0, -static_cast<float>(MAX_ROW * NODE_HEIGHT)}),
        callFunc([node] { node->removeFromParent(); })));
}

// The settle of the cells of _tbEliminate: the model makes its falls at once; each moving
// block's node takes its new cell's tag and falls there.
void FightLy::ResetOctopusRow() {
    const std::vector<board::Fall> moves = board::settleFalls(_tbNode, _tbEliminate);
    std::vector<std::pair<engine::Node*, int>> falls;  // a node and its rows to fall
    for (const board::Fall& m : moves) {
        engine::Node* node = blockNode(getTag(m.row, m.col));
        if (node) {
            node->setTag(getTag(m.row - m.h, m.col));
            falls.emplace_back(node, m.h);
        } else {
            app_.log().error("FightLy:ResetOctopusRow no node at " + std::to_string(m.row) + "\t" +
                             std::to_string(m.col));
        }
    }
    _tbDropElem = board::applyFalls(_tbNode, moves);

    _resetRowNum = static_cast<int>(falls.size());
    const float perRow = std::sqrt(2.0f * static_cast<float>(NODE_HEIGHT) / GRAVITATION) / 30.0f;
    for (auto& [node, h] : falls) node->runAction(fallAction(static_cast<float>(h) * perRow, h));

    if (falls.empty()) {
        // Nothing falls: the chain pass still runs once, a moment later. A delayed call on the
        // screen, so reset() cancels it.
        runAction(engine::delayedCall(0.1f, [this] {
            _resetRowNum += 1;
            ResetOver();
        }));
    }
}

// The settle fall of h rows in t seconds, 0.28 s + t in all: a hop, the fall, a squash and a
// bounce; its end reports to ResetOver.
engine::ActionPtr FightLy::fallAction(float t, int h) {
    using namespace engine;
    const float nh = static_cast<float>(NODE_HEIGHT);
    return sequence(moveBy(0.05f, Vec2{0, nh / 3}), moveBy(0.07f, Vec2{0, -nh / 3}),
                    moveBy(t, Vec2{0, -static_cast<float>(h) * nh}),
                    scaleTo(0.03f, 1, 0.8f), scaleTo(0.01f, 1, 1),
                    moveBy(0.07f, Vec2{0, nh / 10}), moveBy(0.05f, Vec2{0, -nh / 10}),
                    callFunc([this] { ResetOver(); }));
}

// Counts the settle's falls down; the last one to end starts the chain pass.
void FightLy::ResetOver() {
    if (_resetRowNum <= 0) {
        app_.log().error("FightLy:ResetOver no fall running");
        _resetRowNum = 0;
        return;
    }
    if (--_resetRowNum == 0) continueEliminate();
}

// Clears what the blocks the last settle moved now form, else the repair pass's gaps, else
// hands over to the next spawn.
void FightLy::continueEliminate() {
    _tbEliminate = board::continueEliminate(_tbNode, _tbDropElem);
    if (!_tbEliminate.empty()) {
        std::vector<engine::Vec2> centres;
        for (const Cell& e : _tbEliminate) centres.push_back({getX(e.col) + NODE_WIDTH / 2.0f, getY(e.row) + NODE_HEIGHT / 2.0f});
        _chainMark.chainClear(*uiNode, app_.assets(), centres);
        EliminateNode(false);
    } else if (fixNodeTable()) {
        EliminateNode(false);
    } else {
        appear();
    }
}

// Re-creates missing block nodes and puts the floating gaps in _tbEliminate; answers whether
// any gap was found.
bool FightLy::fixNodeTable() {
    for (int r = 1; r <= MAX_ROW; ++r)
        for (int c = 1; c <= MAX_COL; ++c)
            if (const int v = cell(r, c).val; v > 0 && !blockNode(getTag(r, c))) createNode(v, r, c);

    _tbEliminate = board::floatingGaps(_tbNode);
    if (_tbEliminate.empty()) return false;
    app_.log().info("self:fixNodeTable found....");
    return true;
}

void FightLy::pauseError(int row, int col) {
    app_.log().info(std::to_string(row) + "\t" + std::to_string(col));
    const int v = _tbNode.kind(row, col);
    app_.log().error("FightLy:pauseError val = " + std::to_string(v));
}
