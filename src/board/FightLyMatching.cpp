// FightLy, matching and chains: the landing resolution, the group searches (colour, wild and
// bomb), clearing with its score and animation, the settle of the blocks above, the chain
// passes over the blocks that moved, and the repair pass that closes floating gaps.
//
// A clear cycle runs from a landing that clears (or a lone bomb) through settles and chain
// passes until a pass finds nothing; it always ends in appear(), which clears _isEliminate.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Neighbours in search order: up, left, down, right.
constexpr int kDRow[4] = {1, 0, -1, 0};
constexpr int kDCol[4] = {0, -1, 0, 1};

// The smallest group that clears; a landed bomb is exempt.
constexpr std::size_t kMinGroup = 3;

constexpr float kJumpTime = 0.3f;
constexpr float kDropTime = 0.3f;

void append(FightLy::CellList& to, const FightLy::CellList& from) { to.insert(to.end(), from.begin(), from.end()); }

} // namespace

void FightLy::disappear(int row, int col) {
    if (!isCurNodeExist()) return;
    uiMgr().playSound("down.mp4");
    const int kind = IsInvalid(row, col) ? 0 : cell(row, col).val;
    if (kind == 0) {
        app_.log().error("FightLy:disappear colorType is 0");
        return;
    }
    stopActXY();
    _curNode->setPosition(getX(col), getY(row));
    _curNode = nullptr;  // an ordinary board block from now on
    checkNodeTable();

    _tbEliminate.clear();
    bool blast = false;
    if (kind >= 1 && kind <= colorCount()) {
        FindOctopus(_tbEliminate, kind, row, col);
    } else if (kind == wildKind()) {
        getAroundOctopus(_tbEliminate, kind, row, col);
    } else if (kind == bombKind()) {
        getBlastOctopus(row, col);
        blast = true;
    }
    cleanupEliminate(_tbEliminate);

    if (_tbEliminate.size() >= kMinGroup || kind == bombKind()) {
        _isEliminate = true;
        _chainMark.firstClear();
        EliminateNode(blast);
    } else {
        appear();
    }
}

// Depth-first fill; every cell joins as the searched kind, wild cells included, so a wild
// passes the search on but never changes the colour searched for.
void FightLy::FindOctopus(CellList& list, int kind, int row, int col) const {
    list.push_back({row, col, kind});
    for (int i = 0; i < 4; ++i) {
        const int r = row + kDRow[i];
        const int c = col + kDCol[i];
        if (IsSigned(list, r, c)) continue;
        const int v = cell(r, c).val;
        if (v == kind || v == wildKind()) {
            list.push_back({r, c, kind});
            FindOctopus(list, kind, r, c);
        }
    }
}

bool FightLy::IsSigned(const CellList& list, int row, int col) const {
    if (IsInvalid(row, col)) return true;
    return std::any_of(list.begin(), list.end(), [&](const Cell& e) { return e.row == row && e.col == col; });
}

// Leaves each cell once, sorted by column ascending, then row descending.
void FightLy::cleanupEliminate(CellList& list) {
    if (list.empty()) return;
    std::sort(list.begin(), list.end(), [](const Cell& a, const Cell& b) {
        return a.col < b.col || (a.col == b.col && a.row > b.row);
    });
    std::vector<std::size_t> repeats;
    std::size_t ref = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].row == list[ref].row && list[i].col == list[ref].col)
            repeats.push_back(i);
        else
            ref = i;
    }
    ClearRepeatRecord(list, std::move(repeats));
}

// Removes from the highest index down, so the indices still to go stay valid.
void FightLy::ClearRepeatRecord(CellList& list, std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (std::size_t i : indices)
        if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

// The wild rules; the groups found go straight into _tbEliminate (the list argument is not
// used). A wild group of two or more clears with exactly one neighbouring colour block;
// otherwise a neighbour's group that the wild completes to three or more clears.
void FightLy::getAroundOctopus(CellList&, int, int row, int col) {
    CellList group;
    FindOctopus(group, wildKind(), row, col);
    cleanupEliminate(group);
    if (group.size() >= 2) {
        std::sort(group.begin(), group.end(), [](const Cell& a, const Cell& b) {
            return a.row < b.row || (a.row == b.row && a.col > b.col);
        });
        for (const Cell& g : group)
            if (getAroundOne(group, g.row, g.col)) return;
    }
    getAroundTwo(row, col);
}

bool FightLy::getAroundOne(const CellList& group, int row, int col) {
    for (int i = 0; i < 4; ++i) {
        const int r = row + kDRow[i];
        const int c = col + kDCol[i];
        if (!IsSigned(group, r, c) && getAroundByOne(group, r, c)) return true;
    }
    return false;
}

// A colour block at (row, col) next to the wild group: the group and that one block clear.
bool FightLy::getAroundByOne(const CellList& group, int row, int col) {
    const int v = cell(row, col).val;
    if (v < 1 || v > colorCount()) return false;
    append(_tbEliminate, group);
    _tbEliminate.push_back({row, col, v});
    return true;
}

bool FightLy::getAroundTwo(int row, int col) {
    for (int i = 0; i < 4; ++i) {
        const int r = row + kDRow[i];
        const int c = col + kDCol[i];
        if (IsInvalid(r, c)) continue;
        const int v = cell(r, c).val;
        if (v <= 0) continue;
        CellList found;
        FindOctopus(found, v, r, c);
        cleanupEliminate(found);
        if (found.size() >= kMinGroup) {
            append(_tbEliminate, found);
            return true;
        }
    }
    return false;
}

void FightLy::getBlastOctopus(int row, int col) {
    uiMgr().playSound("baoza.mp3");
    for (int r = row - 1; r <= row + 1; ++r)
        for (int c = col - 1; c <= col + 1; ++c)
            if (!IsInvalid(r, c) && cell(r, c).val > 0) _tbEliminate.push_back({r, c, cell(r, c).val});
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
    _score += computeScore(n);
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

// Drops every block above the cleared cells of _tbEliminate by the number of cleared cells
// below it in its column. Columns are walked upward, so each destination is already empty
// (a cleared cell, or one that a lower block has left) when its block arrives.
void FightLy::ResetOctopusRow() {
    struct Move {
        int row, col, h;
    };
    std::vector<Move> moves;
    for (int c = 1; c <= MAX_COL; ++c) {
        std::vector<bool> cleared(static_cast<std::size_t>(MAX_ROW) + 1, false);
        bool any = false;
        for (const Cell& e : _tbEliminate)
            if (e.col == c && e.row >= 1 && e.row <= MAX_ROW) cleared[static_cast<std::size_t>(e.row)] = any = true;
        if (!any) continue;
        int h = 0;
        for (int r = 1; r <= MAX_ROW; ++r) {
            if (cleared[static_cast<std::size_t>(r)]) {
                ++h;
                continue;
            }
            if (h > 0 && cell(r, c).val > 0) moves.push_back({r, c, h});
        }
    }

    _tbDropElem.clear();
    _resetRowNum = 0;
    std::vector<std::pair<engine::Node*, Move>> falls;
    for (const Move& m : moves) {
        const int dst = m.row - m.h;
        const int kind = cell(m.row, m.col).val;
        engine::Node* node = blockNode(getTag(m.row, m.col));
        if (node) {
            node->setTag(getTag(dst, m.col));
            falls.emplace_back(node, m);
        } else {
            app_.log().error("FightLy:ResetOctopusRow no node at " + std::to_string(m.row) + "\t" +
                             std::to_string(m.col));
        }
        cell(dst, m.col).val = kind;
        cell(m.row, m.col).val = 0;
        _tbDropElem.push_back({dst, m.col, kind});
    }

    _resetRowNum = static_cast<int>(falls.size());
    const float perRow = std::sqrt(2.0f * static_cast<float>(NODE_HEIGHT) / GRAVITATION) / 30.0f;
    for (auto& [node, m] : falls) node->runAction(fallAction(static_cast<float>(m.h) * perRow, m.h));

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

// Searches from the blocks the last settle moved; everything found clears as one list.
void FightLy::continueEliminate() {
    _tbEliminate.clear();
    const CellList dropped = _tbDropElem;
    for (const Cell& d : dropped) {
        CellList found;
        if (d.val >= 1 && d.val <= colorCount())
            FindOctopus(found, d.val, d.row, d.col);
        else if (d.val == wildKind())
            getAroundOctopus(found, d.val, d.row, d.col);
        // A dropped bomb never acts.
        cleanupEliminate(found);
        if (found.size() >= kMinGroup) append(_tbEliminate, found);
    }
    cleanupEliminate(_tbEliminate);

    if (_tbEliminate.size() >= kMinGroup) {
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

// Re-creates missing block nodes and marks floating gaps (an empty cell under a block) in
// _tbEliminate; answers whether any gap was found.
bool FightLy::fixNodeTable() {
    for (int r = 1; r <= MAX_ROW; ++r)
        for (int c = 1; c <= MAX_COL; ++c)
            if (const int v = cell(r, c).val; v > 0 && !blockNode(getTag(r, c))) createNode(v, r, c);

    _tbEliminate.clear();
    for (int r = 1; r < MAX_ROW; ++r)
        for (int c = 1; c <= MAX_COL; ++c)
            if (cell(r, c).val == 0 && cell(r + 1, c).val > 0) _tbEliminate.push_back({r, c, 0});
    if (_tbEliminate.empty()) return false;
    cleanupEliminate(_tbEliminate);
    app_.log().info("self:fixNodeTable found....");
    return true;
}

void FightLy::pauseError(int row, int col) {
    app_.log().info(std::to_string(row) + "\t" + std::to_string(col));
    const int v = IsInvalid(row, col) ? 0 : cell(row, col).val;
    app_.log().error("FightLy:pauseError val = " + std::to_string(v));
}
