#pragma once
// FlowFixture: a game started the way a player starts it (the screen manager's switch to the
// game screen, so init runs), with helpers that read the board as the flow tests and the
// soak test need it; a board that chains. Shared by the flow, soak, looks and mix tests.
#include "GameHarness.h"

#include "board/FightLy.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct FlowGame {
    explicit FlowGame(GameHarness::Config c = {}) : h(std::move(c)) {
        h.ui().replaceLayer(UIManager::uiName::UI_GAME);
        game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
        // Past the menu's exit and the spawn animation: the first block falls.
        h.step(0.6);
    }

    // The number of bottom rows that are full in the model.
    int fullRows() const {
        int n = 0;
        for (int row = 1; row <= game->MAX_ROW; ++row) {
            for (int col = 1; col <= FightLy::MAX_COL; ++col)
                if (game->cell(row, col).val <= 0) return n;
            ++n;
        }
        return n;
    }

    // Children of the root widget that carry a board tag.
    int boardNodes() const {
        int n = 0;
        for (const auto& c : game->uiNode->children())
            n += c->tag() >= 1 && c->tag() <= game->MAX_ROW * FightLy::MAX_COL;
        return n;
    }

    std::vector<int> kinds() const {
        std::vector<int> v;
        for (const auto& c : game->_tbNode.cells()) v.push_back(c.val);
        return v;
    }

    // Empty when the model and the block nodes agree: every cell with a kind has exactly one
    // node with its tag, and no empty cell has one. Otherwise the first disagreement.
    std::string disagreement() const {
        const int cells = game->MAX_ROW * FightLy::MAX_COL;
        std::vector<int> count(static_cast<std::size_t>(cells) + 1, 0);
        for (const auto& c : game->uiNode->children())
            if (c->tag() >= 1 && c->tag() <= cells) ++count[static_cast<std::size_t>(c->tag())];
        for (int tag = 1; tag <= cells; ++tag) {
            const auto [row, col] = game->getPosByTag(tag);
            const int kind = game->cell(row, col).val;
            const int nodes = count[static_cast<std::size_t>(tag)];
            if ((kind > 0 && nodes != 1) || (kind == 0 && nodes != 0)) {
                std::ostringstream s;
                s << "cell (" << row << ", " << col << ") kind " << kind << " has " << nodes << " node(s)";
                return s.str();
            }
        }
        return "";
    }

    GameHarness h;
    FightLy* game = nullptr;
};

// Ten rows of 3s and 4s that never group, then a 1 that clears with two 1s on column 1 and a 2
// above column 2 that drops onto two 2s and clears too: one chain. The next block is a 1 in
// column 1.
inline void loadChainBoard(FlowGame& g) {
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < 10; ++r) {
        rows.emplace_back();
        for (int c = 0; c < FightLy::MAX_COL; ++c) rows.back().push_back((r + c) % 2 + 3);
    }
    rows.push_back({3, 2, 2, 4, 3, 4});
    rows.push_back({1, 1, 0, 3, 4, 3});
    rows.push_back({0, 2, 0, 0, 0, 0});
    g.game->fixtureNext(1, 1);
    g.game->fixtureBoard(rows);
}
