// Matching, clearing and chains on the game screen: whole clear cycles from a landing on a
// small fixture board (sounds, score, the next spawn), and the clearing, settle falls and
// repair pass called directly on a prepared board (timing and nodes). What clears and where
// blocks settle, the model answers; its rules are tested in tests/board.
#include "GameHarness.h"

#include "board/FightLy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Palette of four colours: 1 to 4 colour blocks, 5 wild, 6 bomb.
constexpr int W = 5;
constexpr int B = 6;

// "1,1,0,0,0,0/2,5,0,0,0,0": rows bottom-up, kinds separated by commas.
std::vector<std::vector<int>> parseBoard(const std::string& text) {
    std::vector<std::vector<int>> rows;
    std::stringstream all(text);
    std::string rowText;
    while (std::getline(all, rowText, '/')) {
        std::vector<int> row;
        std::stringstream rs(rowText);
        std::string v;
        while (std::getline(rs, v, ',')) row.push_back(std::stoi(v));
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> repeat(const std::string& s, int n) { return std::vector<std::string>(static_cast<std::size_t>(n), s); }

class Matching : public ::testing::Test {
protected:
    void SetUp() override {
        h.ui().replaceLayer(UIManager::uiName::UI_GAME);
        h.step(1.0);
        f = h.screen<FightLy>(UIManager::uiName::UI_GAME);
        ASSERT_NE(f, nullptr);
        // No rising rows: the board changes only by the cycle under test.
        h.app().director().scheduler().cancel(f->_handlerGrowUp);
    }

    // Loads the board; the spawned block has this kind and falls into this column.
    void load(const std::string& board, int kind, int col) {
        soundsFrom = h.app().audio().effectsPlayed().size();
        f->fixtureNext(kind, col);
        f->fixtureBoard(parseBoard(board));
        h.log().clearCaptured();
    }

    // Loads the board and takes the spawned block away once its fall has begun, so the
    // test can drive the clearing itself as a landing would.
    void prepare(const std::string& board) {
        load(board, 1, 6);
        h.step(0.6);
        ASSERT_NE(f->_curNode, nullptr);
        const auto [row, col] = f->getPosByTag(f->_curNode->tag());
        f->stopActXY();
        f->cell(row, col).val = 0;
        f->_curNode->removeFromParent();
        f->_curNode = nullptr;
        f->_isEliminate = true;
        soundsFrom = h.app().audio().effectsPlayed().size();
    }

    long countSound(const std::string& name) {
        const auto all = sounds();
        return std::count(all.begin(), all.end(), name);
    }

    std::vector<std::string> sounds() {
        const auto& all = h.app().audio().effectsPlayed();
        return {all.begin() + static_cast<std::ptrdiff_t>(soundsFrom), all.end()};
    }

    // Rows 1 to MAX_ROW - 1 (the spawn row holds the next falling block), bottom-up, without
    // the empty rows at the top.
    std::string board() const {
        std::vector<std::string> rows;
        for (int r = 1; r < f->MAX_ROW; ++r) {
            std::string row;
            for (int c = 1; c <= FightLy::MAX_COL; ++c) row += (c > 1 ? "," : "") + std::to_string(f->cell(r, c).val);
            rows.push_back(row);
        }
        while (!rows.empty() && rows.back() == "0,0,0,0,0,0") rows.pop_back();
        std::string text;
        for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? "/" : "") + rows[i];
        return text;
    }

    // Model and nodes agree below the spawn row: a node exactly where each block is, in the
    // colour of its kind, and none for an empty cell; no cleared node is left over.
    void expectConsistent() const {
        for (int r = 1; r < f->MAX_ROW; ++r)
            for (int c = 1; c <= FightLy::MAX_COL; ++c) {
                SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
                const int kind = f->cell(r, c).val;
                engine::Node* node = f->blockNode(f->getTag(r, c));
                ASSERT_EQ(node != nullptr, kind > 0);
                if (!node) continue;
                EXPECT_NEAR(node->position().x, f->getX(c), 0.01);
                EXPECT_NEAR(node->position().y, f->getY(r), 0.01);
                if (kind <= f->colorCount()) {
                    EXPECT_EQ(node->color(), colorOf(kind));
                }
            }
        for (const auto& child : f->uiNode->children()) EXPECT_LT(child->tag(), FightLy::CLEARING_TAG_OFFSET);
    }

    // The colour of a kind's block, to follow a block as it moves.
    engine::Color3 colorOf(int kind) const { return f->_tbColor[static_cast<std::size_t>(kind - 1)].rgb(); }

    GameHarness h;
    FightLy* f = nullptr;
    std::size_t soundsFrom = 0;
};

// One landing and the whole cycle it starts, up to the spawn of the next block.
struct LandingCase {
    const char* name;
    const char* board;
    int kind, col;
    const char* after;
    long long score;
    std::vector<std::string> middle;  // sounds between "down.mp4" and the next "merge.wav"
};

TEST_F(Matching, LandingCyclesClearScoreAndSettle) {
    const std::vector<LandingCase> table = {
        {"colour on two of its colour", "1,2,0,0,0,0/1,0,0,0,0,0", 1, 1, "0,2,0,0,0,0", 18, repeat("delete.wav", 3)},
        {"wild on a wild takes one colour block, the first in row order, not the rest of its group",
         "5,3,3,3,0,0/0,4,0,0,0,0", W, 1, "0,4,3,3,0,0", 18, repeat("delete.wav", 3)},
        {"lone wild whose neighbours stay below three clears nothing", "1,4,0,0,0,0/0,3,0,0,0,0", W, 1,
         "1,4,0,0,0,0/5,3,0,0,0,0", 0, {}},
        {"bomb with one neighbour", "1,0,2,0,0,0", B, 1, "0,0,2,0,0,0", 8, {"baoza.mp3"}},
        {"lone bomb clears itself and the cycle goes on", "0,0,0,2,0,0", B, 1, "0,0,0,2,0,0", 2, {"baoza.mp3"}},
        {"a bomb dropped by a settle never explodes", "1,1,0,0,0,0/6,3,0,0,0,0", 1, 3, "6,3,0,0,0,0", 18,
         repeat("delete.wav", 3)},
        {"two groups of one chain pass score as one list: 18 + 2 x 6^2",
         "2,1,0,1,3,0/0,2,0,3,0,0/0,2,0,3,0,0", 1, 3, "", 18 + 72, repeat("delete.wav", 9)},
        {"a chain of three passes", "2,3,2,0,0,0/0,1,1,0,0,0/0,2,2,0,0,0/0,3,3,0,0,0/0,2,2,0,0,0", 1, 1, "",
         4 * 18, repeat("delete.wav", 12)},
    };
    for (const LandingCase& c : table) {
        SCOPED_TRACE(c.name);
        f->_score = 0;
        load(c.board, c.kind, c.col);
        // Up to the landing, then the state right after it.
        int frames = 0;
        while (countSound("down.mp4") == 0 && frames++ < 12 * 60) h.frame();
        ASSERT_EQ(countSound("down.mp4"), 1) << "the block lands";
        EXPECT_EQ(f->_isEliminate, c.score > 0) << "a clear cycle runs";
        h.step(4.0);  // the cycle, and the next block spawned and falling
        EXPECT_EQ(board(), c.after);
        EXPECT_EQ(f->_score, c.score);
        std::vector<std::string> expected = {"merge.wav", "down.mp4"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back("merge.wav");
        EXPECT_EQ(sounds(), expected);
        EXPECT_FALSE(f->_isEliminate);
        EXPECT_NE(f->_curNode, nullptr) << "the next block is spawned";
        expectConsistent();
        EXPECT_FALSE(h.log().contains("FightLy:")) << "no error line";
    }
}

// A, cleared, B, C, cleared, D, E from the bottom settles to A, B, C, D, E; the cleared
// nodes fly off out of reach of every cell lookup and are removed after 0.6 s.
TEST_F(Matching, SettleMovesEachBlockByTheClearedCellsBelowIt) {
    prepare("1,0,0,0,0,0/2,0,0,0,0,0/3,0,0,0,0,0/4,0,0,0,0,0/2,0,0,0,0,0/1,0,0,0,0,0/3,0,0,0,0,0");
    ASSERT_FALSE(HasFatalFailure());
    engine::Node* lowX = f->blockNode(f->getTag(2, 1));
    engine::Node* highX = f->blockNode(f->getTag(5, 1));
    ASSERT_TRUE(lowX && highX);
    const float x0 = lowX->position().x;
    f->_tbEliminate = {{5, 1, 2}, {2, 1, 2}};
    f->EliminateNode(false);

    EXPECT_EQ(f->_score, 8);
    EXPECT_EQ(sounds(), repeat("delete.wav", 2));
    // The model, the tags and the drop list are final at once; the falls follow.
    EXPECT_EQ(board(), "1,0,0,0,0,0/3,0,0,0,0,0/4,0,0,0,0,0/1,0,0,0,0,0/3,0,0,0,0,0");
    EXPECT_EQ(f->_resetRowNum, 4);
    const FightLy::CellList drops = {{2, 1, 3}, {3, 1, 4}, {4, 1, 1}, {5, 1, 3}};
    EXPECT_EQ(f->_tbDropElem, drops);
    const int kinds[] = {1, 3, 4, 1, 3};
    for (int r = 1; r <= 5; ++r) {
        engine::Node* n = f->blockNode(f->getTag(r, 1));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->color(), colorOf(kinds[r - 1])) << "row " << r;
    }
    for (engine::Node* x : {lowX, highX}) {
        EXPECT_GE(x->tag(), FightLy::CLEARING_TAG_OFFSET + 1);
        EXPECT_EQ(x->zOrder(), FightLy::BLOCK_Z + 500);
    }
    EXPECT_EQ(lowX->tag(), FightLy::CLEARING_TAG_OFFSET + f->getTag(2, 1));

    // The jump ends after 0.3 s on one side, turned half a turn the same way.
    h.step(0.3);
    const float dx = lowX->position().x - x0;
    if (dx > 0) {
        EXPECT_NEAR(dx, 2.0f * f->NODE_WIDTH, 0.01);
        EXPECT_NEAR(lowX->rotation(), 180, 0.01);
    } else {
        EXPECT_NEAR(dx, -f->NODE_WIDTH / 2.0f, 0.01);
        EXPECT_NEAR(lowX->rotation(), -180, 0.01);
    }

    // The chain pass waits for the longest fall (two rows): 0.28 s + t.
    const double longest = 0.28 + 2 * std::sqrt(2.0 * f->NODE_HEIGHT / FightLy::GRAVITATION) / 30;
    h.step(longest - 0.3 - 0.02);
    EXPECT_EQ(f->_curNode, nullptr);
    EXPECT_EQ(f->_resetRowNum, 2) << "the one-row falls have ended, the two-row falls not yet";
    h.step(0.04);
    EXPECT_NE(f->_curNode, nullptr) << "nothing more clears: the next block is spawned";
    EXPECT_EQ(f->_resetRowNum, 0);

    // Cleared nodes fly for 0.6 s in all, then are gone.
    h.step(0.55 - longest - 0.02);
    EXPECT_NE(f->uiNode->getChildByTag(FightLy::CLEARING_TAG_OFFSET + f->getTag(2, 1)), nullptr);
    h.step(0.1);
    EXPECT_EQ(f->uiNode->getChildByTag(FightLy::CLEARING_TAG_OFFSET + f->getTag(2, 1)), nullptr);
    EXPECT_EQ(f->uiNode->getChildByTag(FightLy::CLEARING_TAG_OFFSET + f->getTag(5, 1)), nullptr);
    expectConsistent();
    EXPECT_EQ(board(), "1,0,0,0,0,0/3,0,0,0,0,0/4,0,0,0,0,0/1,0,0,0,0,0/3,0,0,0,0,0");
}

// With nothing to drop the chain pass comes 0.1 s later; it finds nothing and the repair
// pass closes a single floating gap (2 points), whose block then settles.
TEST_F(Matching, NothingToDropReachesTheChainPassAfterATenthAndTheRepairPass) {
    prepare("1,1,1,0,0,0/0,0,0,0,2,0");
    ASSERT_FALSE(HasFatalFailure());
    f->_tbEliminate = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}};
    f->EliminateNode(false);
    EXPECT_EQ(f->_score, 18);
    h.step(0.05);
    EXPECT_FALSE(h.log().contains("self:fixNodeTable found...."));
    EXPECT_EQ(f->_score, 18);
    h.step(0.1);
    EXPECT_TRUE(h.log().contains("self:fixNodeTable found...."));
    EXPECT_TRUE(h.log().contains("1\t5"));
    EXPECT_TRUE(h.log().contains("FightLy:pauseError val = 0"));
    EXPECT_EQ(f->_score, 18 + 2);
    h.step(1.0);
    EXPECT_EQ(board(), "0,0,0,0,2,0");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"delete.wav", "delete.wav", "delete.wav", "merge.wav"}))
        << "a gap plays no sound";
    EXPECT_NE(f->_curNode, nullptr);
    EXPECT_FALSE(f->_isEliminate);
    expectConsistent();
}

// The repair pass re-creates a missing node before it looks for gaps; a run of empty cells
// under a block closes by one row per pass.
TEST_F(Matching, RepairPassRecreatesNodesAndMarksTheTopOfEachGap) {
    prepare("1,0,0,0,0,0/0,0,0,0,0,0/0,0,0,0,0,0/2,3,0,0,0,0");
    ASSERT_FALSE(HasFatalFailure());
    f->blockNode(f->getTag(4, 2))->removeFromParent();
    EXPECT_TRUE(f->fixNodeTable());
    EXPECT_NE(f->blockNode(f->getTag(4, 2)), nullptr);
    const FightLy::CellList gaps = {{3, 1, 0}, {3, 2, 0}};
    EXPECT_EQ(f->_tbEliminate, gaps);
    f->_tbEliminate.clear();
    f->cell(4, 1).val = 0;
    f->cell(4, 2).val = 0;
    f->blockNode(f->getTag(4, 1))->removeFromParent();
    f->blockNode(f->getTag(4, 2))->removeFromParent();
    EXPECT_FALSE(f->fixNodeTable());
    EXPECT_TRUE(f->_tbEliminate.empty());
}

TEST_F(Matching, LandingOnAnEmptyModelCellIsAnErrorAndTheBlockStaysInPlay) {
    load("1,0,0,0,0,0", 2, 3);
    h.step(0.6);
    ASSERT_NE(f->_curNode, nullptr);
    engine::Node* block = f->_curNode;
    f->disappear(1, 5);
    EXPECT_TRUE(h.log().contains("FightLy:disappear colorType is 0"));
    EXPECT_EQ(f->_curNode, block);
    EXPECT_FALSE(f->_isEliminate);
}

} // namespace
