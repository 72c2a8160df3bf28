#pragma once
// FlowFixture: a game started the way a player starts it (the screen manager's switch to the
// game screen, so init runs), with helpers that read the board as the flow tests and the
// soak test need it. Shared by FlowTest.cpp and SoakTest.cpp.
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
