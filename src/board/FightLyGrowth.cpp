// FightLy, the rising rows: the growth timer, and each tick's new bottom row with the shift of
// every block but the falling one, the game-over test and the falling block's new cell.
#include "board/FightLy.h"

#include "app/MyApp.h"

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

namespace {
// The index in a row-major cell list of the board.
std::size_t at(int row, int col) { return static_cast<std::size_t>((row - 1) * FightLy::MAX_COL + (col - 1)); }
} // namespace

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

    int fallRow = 0;
    int fallCol = 0;
    if (_curNode) std::tie(fallRow, fallCol) = getPosByTag(_curNode->tag());
    const CellList before = _tbNode;
    raiseRows(before, fallRow, fallCol);

    for (int col = 1; col <= MAX_COL; ++col) {
        if (getMaxPosYAtCol(col) == MAX_ROW - 1) {
            // The falling block keeps its kind in its cell, so the board at rest agrees
            // with what it shows.
            if (_curNode && !IsInvalid(fallRow, fallCol) && cell(fallRow, fallCol).val == 0)
                cell(fallRow, fallCol).val = before[at(fallRow, fallCol)].val;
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
    const int kind = IsInvalid(fallRow, fallCol) ? 0 : before[at(fallRow, fallCol)].val;
    if (!settleFallingBlockAfterRise(kind)) checkNodeTable();
}

void FightLy::raiseRows(const CellList& before, int fallRow, int fallCol) {
    // The nodes that show the board now, before the shift creates nodes with the same tags.
    std::vector<engine::Node*> shown(before.size(), nullptr);
    for (std::size_t i = 0; i < before.size(); ++i) {
        engine::Node* n = before[i].val > 0 ? blockNode(getTag(before[i].row, before[i].col)) : nullptr;
        shown[i] = n == _curNode ? nullptr : n;
    }
    for (Cell& c : _tbNode) c.val = 0;

    for (int col = 1; col <= MAX_COL; ++col) createNode(-1, 1, col);
    for (int row = 2; row <= MAX_ROW; ++row) {
        for (int col = 1; col <= MAX_COL; ++col) {
            const std::size_t below = at(row - 1, col);
            if (before[below].val <= 0 || (row - 1 == fallRow && col == fallCol)) continue;
            if (shown[below]) shown[below]->removeFromParent();
            shown[below] = nullptr;
            createNode(before[below].val, row, col);
        }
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
    while (row < MAX_ROW && cell(row, col).val > 0) ++row;
    cell(row, col).val = kind;
    _curNode->setTag(getTag(row, col));

    if (row == 1 || cell(row - 1, col).val > 0) {
        stopActXY();
        disappear(row, col);
        return true;
    }
    // A slide under way runs toward _curDstCol, and so does its fall. A stopped slide leaves
    // _curDstCol behind, so only the running action tells that one is under way.
    engine::Node* block = _curNode;
    auto sliding = [this] { return _curNode && _curDstCol > 0 && _actMoveX && _curNode->isActionRunning(_actMoveX); };
    if (sliding()) {
        const auto [endRow, endCol] = getNextPos(row, col, 0, _curDstCol - col);
        const bool blocked = !IsInvalid(row, _curDstCol) && cell(row, _curDstCol).val > 0;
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
        const auto [endRow, endCol] = getNextPos(row, sliding() ? _curDstCol : col, -lookAhead, 0);
        if (endRow > _curDstRow) dropOff(endCol);
    }
    return false;
}
