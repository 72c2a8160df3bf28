// FightLy, the rising rows: the growth timer, and each tick's new bottom row with the shift of
// every block but the falling one, the game-over test and the falling block's new cell. The
// shift, the tests and the pace are the model's (model/RisingRow.h, GameOver.h, Pace.h);
// this file moves the nodes along and re-aims the falling block.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "board/model/GameOver.h"
#include "board/model/RisingRow.h"
#include "board/model/Sideways.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {
constexpr float kGrowWait = 0.1f;  // a rising row waiting for the end of a clear cycle
} // namespace

void FightLy::startGrowTimer(float interval) {
    cancelGrowTimer();
    _handlerGrowUp = app_.director().scheduler().schedule([this](float) { onGrowUp(); }, interval);
}

void FightLy::cancelGrowTimer() {
    if (_handlerGrowUp) app_.director().scheduler().cancel(_handlerGrowUp);
    _handlerGrowUp = 0;
}

void FightLy::onGrowUp() {
    if (_isOver) return;
    // A clear cycle runs: try again in 0.1 s, one waiting call per tick.
    if (_isEliminate) {
        runAction(engine::delayedCall(kGrowWait, [this] { onGrowUp(); }));
        return;
    }
    checkNodeTable();

    // From the first level up, each rising row starts the timer anew at the score's pace.
    if (_score >= SCORE_GROWUP) {
        _growUp = board::risingInterval(_score);
        startGrowTimer(_growUp);
    }

    int fallRow = 0;
    int fallCol = 0;
    if (_curNode) std::tie(fallRow, fallCol) = getPosByTag(_curNode->tag());
    const board::Board before = _tbNode;
    raiseRows(before, fallRow, fallCol);

    if (board::risenToTheTop(_tbNode)) {
        // The falling block keeps its kind in its cell, so the board at rest agrees with
        // what it shows.
        if (_curNode && !IsInvalid(fallRow, fallCol) && cell(fallRow, fallCol).val == 0)
            cell(fallRow, fallCol).val = before.kind(fallRow, fallCol);
        onOver();
        return;
    }

    if (!_curNode) {
        app_.log().error("FightLy:onGrowUp self._curNode is nil!\t" + std::to_string(fallRow) + "\t" +
                         std::to_string(fallCol));
        appear();
        return;
    }
    const int kind = before.kind(fallRow, fallCol);
    if (!settleFallingBlockAfterRise(kind)) checkNodeTable();
}

void FightLy::raiseRows(const board::Board& before, int fallRow, int fallCol) {
    // The nodes that show the board now, by cell number - 1, before the shift creates nodes
    // with the same tags.
    const CellList& cells = before.cells();
    std::vector<engine::Node*> shown(cells.size(), nullptr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::Node* n = cells[i].val > 0 ? blockNode(getTag(cells[i].row, cells[i].col)) : nullptr;
        shown[i] = n == _curNode ? nullptr : n;
    }
    _tbNode = board::Board(before.rows(), before.colours());

    for (int col = 1; col <= MAX_COL; ++col) createNode(-1, 1, col);
    for (const Cell& b : board::risenBlocks(before, fallRow, fallCol)) {
        engine::Node*& old = shown[static_cast<std::size_t>(getTag(b.row - 1, b.col) - 1)];
        if (old) old->removeFromParent();
        old = nullptr;
        createNode(b.val, b.row, b.col);
    }
    // Blocks of the top row are not carried over.
    for (engine::Node* n : shown)
        if (n) n->removeFromParent();
}

bool FightLy::settleFallingBlockAfterRise(int kind) {
    // The falling block stays where it is on the screen and takes the cell of its position.
    auto [row, col] = getPosByPt(_curNode->position());
    row = std::clamp(row, 1, MAX_ROW);
    col = std::clamp(col, 1, MAX_COL);
    // A block may overlap the top block of a column by part of a row (after a slide beside
    // it); the risen stack then holds that cell, and the block rests on the stack.
    row = board::rowAboveRisenStack(_tbNode, row, col);
    cell(row, col).val = kind;
    _curNode->setTag(getTag(row, col));

    if (_tbNode.restsAt(row, col)) {
        stopActXY();
        disappear(row, col);
        return true;
    }
    // A slide under way runs toward _curDstCol, and so does its fall. A stopped slide leaves
    // _curDstCol behind, so only the running action tells that one is under way.
    engine::Node* block = _curNode;
    auto sliding = [this] { return _curNode && _curDstCol > 0 && _actMoveX && _curNode->isActionRunning(_actMoveX); };
    if (sliding()) {
        const auto [endRow, endCol] = board::getNextPos(_tbNode, row, col, 0, _curDstCol - col);
        const bool blocked = _tbNode.kind(row, _curDstCol) > 0;
        if (endCol != _curDstCol || blocked) {
            const engine::ActionId previous = _actMoveX;
            if (endCol != _curDstCol) translation(getX(endCol), true);
            if (_curNode != block) return true;  // it landed
            if (!sliding() || _actMoveX == previous) {
                // No new slide: the one under way would end inside the risen stack. It stops,
                // and the block goes back over its own column and falls on there.
                stopActXY();
                _curNode->setPosition(getX(col), _curNode->position().y);
                _curDstCol = 0;
                dropOff(col);
            }
            return false;
        }
    }
    if (_curDstRow > 0) {
        const int lookAhead = static_cast<int>(_speedY * _dropTime);
        const auto [endRow, endCol] = board::getNextPos(_tbNode, row, sliding() ? _curDstCol : col, -lookAhead, 0);
        if (endRow > _curDstRow) dropOff(endCol);
    }
    return false;
}
