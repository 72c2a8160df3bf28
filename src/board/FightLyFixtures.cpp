/*
 * Replaces the blocks on the running screen with a given layout and goes on through appear, and
 * reports the board, falling block and counters as JSON.
 */
#include "app/MyApp.h"
#include "board/FightLy.h"

void FightLy::fixtureBoard(const std::vector<std::vector<int>>& rows) {
    stopActXY();
    if (_curNode) _curNode->removeFromParent();
    _curNode = nullptr;
    // Blocks in their clear animation carry larger tags, so this sweep misses them.
    for (int tag = 1; tag <= MAX_ROW * MAX_COL; ++tag)
        if (engine::Node* n = blockNode(tag)) n->removeFromParent();
    emptyModel();
    // rows[0] fills the bottom row, cell row 1; input beyond the board is ignored, and a short row
    // creates no blocks past its end.
    for (int r = 0; r < static_cast<int>(rows.size()) && r < MAX_ROW; ++r)
        for (int c = 0; c < MAX_COL && c < static_cast<int>(rows[r].size()); ++c)
            if (rows[r][c] > 0) createNode(rows[r][c], r + 1, c + 1);
    _isEliminate = false;
    appear();
}

void FightLy::fixtureNext(int kind, int col) { fixtureNext_ = std::make_pair(kind, col); }

nlohmann::json FightLy::dumpBoard() const {
    nlohmann::json cells = nlohmann::json::array();
    for (int r = 1; r <= MAX_ROW && !_tbNode.empty(); ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 1; c <= MAX_COL; ++c) row.push_back(cell(r, c).val);
        cells.push_back(row);
    }
    nlohmann::json falling = nullptr;
    // The cell comes from the block's tag, not its screen position; with no falling block the
    // value stays null.
    if (_curNode) {
        const auto [row, col] = getPosByTag(_curNode->tag());
        falling = {{"row", row}, {"col", col}, {"kind", cell(row, col).val}};
    }
    return {{"maxRow", MAX_ROW}, {"maxCol", MAX_COL}, {"initRow", INIT_ROW}, {"nodeWidth", NODE_WIDTH},
            {"nodeHeight", NODE_HEIGHT}, {"cells", cells}, {"falling", falling}, {"next", _nextNodeId},
            {"score", _score}, {"level", _level}, {"growUp", _growUp}};
}
