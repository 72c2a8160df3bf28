#pragma once
// BoardFixture: the game screen with a board of the test's choosing and no game flow around
// it (no growth timer, no score display): sizing, palette, model, rows, the column highlight
// and the touch wiring, then the spawn. Shared by the board, falling-block and touch tests.
#include "GameHarness.h"

#include "board/FightLy.h"

#include "engine/core/ColorRect.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Rows bottom-up, MAX_COL kinds each (0 empty).
using BoardRows = std::vector<std::vector<int>>;

struct BoardFixture {
    explicit BoardFixture(GameHarness::Config c = {}) : h(std::move(c)) {
        game = h.screen<FightLy>(UIManager::uiName::UI_GAME);
        // Past the start-up switch to the main menu, then the game screen alone is visible,
        // so touches reach its root widget.
        h.step(1.0);
        for (const auto& [key, layer] : h.ui().layers()) layer->setVisible(layer == game);
        engine::Widget* root = game->uiNode;
        if (root->size().width <= 0) root->setSize(h.app().canvasSize());
        root->setTouchEnabled(true);
        root->setSwallowTouches(false);
        root->setTouchHandler([g = game](engine::Node&, const engine::TouchEvent& ev) { return g->onTouch(ev); });
    }

    // A game start on these rows (none: the initial rows); the first block spawns at once,
    // with the kind and column given, if any.
    void begin(std::optional<BoardRows> rows = std::nullopt, std::optional<std::pair<int, int>> next = std::nullopt) {
        game->stopActXY();
        game->_curNode = nullptr;
        game->sizeBoard();
        game->pickPalette();
        for (int tag = 1; tag <= game->MAX_ROW * FightLy::MAX_COL; ++tag)
            while (engine::Node* n = game->blockNode(tag)) n->removeFromParent();
        game->emptyModel();
        if (rows) {
            for (int r = 0; r < static_cast<int>(rows->size()); ++r)
                for (int c = 0; c < FightLy::MAX_COL; ++c)
                    if ((*rows)[r][c] > 0) game->createNode((*rows)[r][c], r + 1, c + 1);
        } else {
            game->createInitialRows();
        }
        if (!game->_bgNode) {
            auto bg = std::make_unique<engine::ColorRect>(
                engine::Color4{255, 255, 255, 15}, engine::Size{static_cast<float>(game->NODE_WIDTH), h.app().canvasSize().height});
            bg->setAnchor({0, 0});
            game->_bgNode = game->uiNode->addChild(std::move(bg), 1);
        }
        game->_speedY = 2;
        game->_curDstRow = game->_curDstCol = 0;
        game->_nextNodeId = 0;
        game->_isEliminate = false;
        game->_canTouch = true;
        if (next) game->fixtureNext(next->first, next->second);
        game->appear();
    }

    // As begin, then past the spawn animation: the block has taken its first step and falls.
    void beginFalling(std::optional<BoardRows> rows, int kind, int col) {
        begin(std::move(rows), std::make_pair(kind, col));
        h.step(0.5);
    }

    // Freezes the falling block with its bottom-left corner at (x, y); its kind stays in its
    // tag cell, as during a fall.
    void holdBlockAt(float x, float y) {
        game->stopActXY();
        game->_curNode->setPosition(x, y);
    }

    // The point of a cell's middle.
    engine::Vec2 middleOf(int row, int col) const {
        return {game->getX(col) + game->NODE_WIDTH / 2.0f, game->getY(row) + game->NODE_HEIGHT / 2.0f};
    }

    int soundCount(const std::string& file) {
        int n = 0;
        for (const auto& s : h.app().audio().effectsPlayed()) n += s == file;
        return n;
    }

    GameHarness h;
    FightLy* game = nullptr;
};

// Rows whose kinds never form a group with their neighbours: a checkerboard of kinds 1 and
// 2 with the given number of filled rows in each column.
inline BoardRows checkerColumns(const std::vector<int>& heights) {
    int top = 0;
    for (int v : heights) top = std::max(top, v);
    BoardRows rows(static_cast<std::size_t>(top), std::vector<int>(FightLy::MAX_COL, 0));
    for (int c = 0; c < FightLy::MAX_COL; ++c)
        for (int r = 0; r < heights[static_cast<std::size_t>(c)]; ++r) rows[r][c] = (r + c) % 2 + 1;
    return rows;
}
