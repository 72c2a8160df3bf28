// Key control (keyboard and gamepad): moves and the drop under the swipes' rules, the pause
// panel, and Confirm on the menu and the result screen, through MyApp::key as the window
// delivers them.
#include "BoardFixture.h"
#include "FlowFixture.h"

#include "promotion/HTTP.h"
#include "screens/MainLy.h"
#include "screens/ResultLy.h"

#include "engine/ui/PageView.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Key;
using engine::KeyEvent;

namespace {

// The row in the tag of a falling block that no accepted move has re-tagged yet.
constexpr int kMaxRow = 16;

// Reads the column from the node's position, not from its tag, so a move that changed only the tag
// would not pass. There must be a current block.
int blockCol(const FightLy& g) { return g.getPosByPt(g._curNode->position()).second; }

} // namespace

// Each case puts a block of value 3 on its own board and sends a single fresh key press. A refused
// key must leave the column, the tag and the sound count as they were.
TEST(KeysMove, SidewaysKeysObeyTheRefusalsOfASwipe) {
    struct Case {
        const char* what;
        // Entry 0 is column 1. In "neighbour occupied" the 10 is entry 3, so column 4 is filled up
        // to row 10 and blocks a move right from column 3 at row 8.
        std::vector<int> heights;  // filled rows per column
        int fromCol;
        Key key;
        bool duringSpawn;
        int endCol;
    };
    const Case cases[] = {
        {"free move right", {0, 0, 0, 0, 0, 0}, 3, Key::Right, false, 4},
        {"free move left", {0, 0, 0, 0, 0, 0}, 3, Key::Left, false, 2},
        {"left edge", {0, 0, 0, 0, 0, 0}, 1, Key::Left, false, 1},
        {"right edge", {0, 0, 0, 0, 0, 0}, 6, Key::Right, false, 6},
        {"neighbour occupied", {0, 0, 0, 10, 0, 0}, 3, Key::Right, false, 3},
        {"during the spawn animation", {0, 0, 0, 0, 0, 0}, 3, Key::Right, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardFixture f;
        FightLy& g = *f.game;
        // begin() leaves the block in its spawn animation, where input is refused; beginFalling()
        // goes on to the fall, where keys count.
        if (c.duringSpawn) {
            f.begin(checkerColumns(c.heights), std::make_pair(3, c.fromCol));
            ASSERT_FALSE(g._canTouch);
        } else {
            f.beginFalling(checkerColumns(c.heights), 3, c.fromCol);
            // Holds the block 10 below the position of row 8, so an accepted move must resolve to
            // row 8 from a height between two rows.
            f.holdBlockAt(g.getX(c.fromCol), g.getY(8) - 10);
        }
        const int moves = f.soundCount("move.mp3");
        g.onKey({c.key, false});
        // Acceptance follows from the columns: 3 to 4 is a move and plays one more sound, 6 to 6
        // is a refusal and stays silent.
        const bool accepted = c.endCol != c.fromCol;
        EXPECT_EQ(blockCol(g), c.endCol);
        EXPECT_EQ(f.soundCount("move.mp3"), moves + (accepted ? 1 : 0));
        if (accepted) {
            // An accepted move gives the block the tag of the row it is in at that moment, and the
            // cell found there holds its value.
            EXPECT_EQ(g._curNode->tag(), g.getTag(8, c.endCol));
            EXPECT_EQ(g.cell(8, c.endCol).val, 3);
            EXPECT_EQ(g._curDstRow, g.getMaxPosYAtCol(c.endCol)) << "a new fall toward the stack";
        } else {
            EXPECT_EQ(g._curNode->tag(), g.getTag(kMaxRow, c.fromCol));
        }
    }
}

// From column 1 five moves reach column 6, and the last two of the seven keys are refused without
// a sound. The first key is a fresh press and the others are repeats, so both kinds must move the
// block.
TEST(KeysMove, RepeatedRightKeysWalkColumnByColumn) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(BoardRows{}, 1, 1);
    std::vector<int> cols;
    for (int i = 0; i < 7; ++i) {
        g.onKey({Key::Right, i > 0});
        cols.push_back(blockCol(g));
    }
    EXPECT_EQ(cols, (std::vector<int>{2, 3, 4, 5, 6, 6, 6}));
    EXPECT_EQ(f.soundCount("move.mp3"), 5);
}

TEST(KeysDrop, DownSpeedsTheFallOncePerBlock) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.beginFalling(BoardRows{}, 1, 2);
    // Kept only to compare with the later current node, which shows that the next block has taken
    // over.
    engine::Node* block = g._curNode;
    ASSERT_FLOAT_EQ(g._speedY, 2);
    g.onKey({Key::Down, false});
    EXPECT_FLOAT_EQ(g._speedY, 52);
    EXPECT_EQ(g._curDstRow, 1) << "the fall is re-targeted at the new speed";
    g.onKey({Key::Down, false});
    g.onKey({Key::Down, true});
    EXPECT_FLOAT_EQ(g._speedY, 52) << "once per block";

    f.h.step(0.5);  // lands, and the next block spawns
    ASSERT_NE(g._curNode, block);
    EXPECT_EQ(g.cell(1, 2).val, 1);
    EXPECT_FLOAT_EQ(g._speedY, 2);
    // Down is refused while a block spawns, so the test waits 36 frames for input to open again
    // before pressing.
    f.h.step(0.6);  // past the next spawn animation
    ASSERT_TRUE(g.canTouch());
    g.onKey({Key::Down, false});
    EXPECT_FLOAT_EQ(g._speedY, 52) << "the next block can be dropped again";
}

// The once-per-block limit may be spent only by an accepted drop; otherwise a key pressed too
// early would leave this block without one.
TEST(KeysDrop, DownDuringTheSpawnIsIgnored) {
    BoardFixture f;
    FightLy& g = *f.game;
    f.begin(BoardRows{}, std::make_pair(1, 2));
    g.onKey({Key::Down, false});
    EXPECT_FLOAT_EQ(g._speedY, 2);
    f.h.step(0.6);
    g.onKey({Key::Down, false});
    EXPECT_FLOAT_EQ(g._speedY, 52) << "the refusal during the spawn used up nothing";
}

// Runs all six pairs of an opening and a closing key, each on a new game so that no pause state
// carries over. Confirm is in the closing set only.
TEST(KeysPause, PauseAndBackOpenThePanelAndPauseBackConfirmContinue) {
    for (Key open : {Key::Pause, Key::Back}) {
        for (Key close : {Key::Pause, Key::Back, Key::Confirm}) {
            // Packs the pair into one number for the failure message, the opening key in the tens.
            SCOPED_TRACE(static_cast<int>(open) * 10 + static_cast<int>(close));
            FlowGame g;
            engine::Director& d = g.h.app().director();
            engine::Node* panel = g.h.find("Icon_PaBlack01");
            ASSERT_NE(panel, nullptr);
            g.h.app().key({Key::Confirm, false});
            EXPECT_FALSE(d.isPaused()) << "Confirm alone does not pause";
            g.h.app().key({open, false});
            EXPECT_TRUE(d.isPaused());
            EXPECT_TRUE(panel->isVisible());
            EXPECT_FALSE(g.h.find("Icon_Pause01")->isVisible());
            EXPECT_FALSE(g.game->_canTouch);

            // Moves do nothing while paused, and a held key's repeats do not close the panel.
            const int col = blockCol(*g.game);
            g.h.app().key({Key::Left, false});
            g.h.app().key({Key::Right, false});
            g.h.app().key({close, true});
            EXPECT_EQ(blockCol(*g.game), col);
            EXPECT_TRUE(d.isPaused());

            // The same key as the ignored repeat, now as a fresh press, so the repeat flag alone
            // makes the difference.
            g.h.app().key({close, false});
            EXPECT_FALSE(d.isPaused());
            EXPECT_FALSE(panel->isVisible());
            EXPECT_TRUE(g.h.find("Icon_Pause01")->isVisible());
            EXPECT_TRUE(g.game->_canTouch);
        }
    }
}

TEST(KeysPause, KeysReachTheGameThroughTheApp) {
    FlowGame g;
    FightLy& f = *g.game;
    // Cancelled before the board is set up, so that this scheduled callback cannot run during the
    // steps below and change the board.
    g.h.app().director().scheduler().cancel(f._handlerGrowUp);
    // The next block has value 1 and column 3, which is why one Right must end in column 4.
    f.fixtureNext(1, 3);
    f.fixtureBoard({});
    g.h.step(0.6);
    ASSERT_TRUE(f.canTouch());
    g.h.app().key({Key::Right, false});
    EXPECT_EQ(blockCol(f), 4);
    g.h.app().key({Key::Down, false});
    EXPECT_FLOAT_EQ(f._speedY, 52);
    EXPECT_EQ(g.h.errorReports(), 0);
}

// Left and right turn the pages as a swipe does (never past either end); Enter closes the
// help only from the last page, and on first launch that starts the game.
TEST(KeysMenu, ArrowsTurnTheHelpPagesAndConfirmClosesItFromTheLastPage) {
    GameHarness h;
    h.step(0.6);
    auto* menu = h.screen<MainLy>(UIManager::uiName::UI_MAIN);
    engine::Node* help = menu->uiNode->getChildByName("help");
    h.app().key({Key::Confirm, false});
    ASSERT_TRUE(help->isVisible()) << "the first Start opens the help";
    EXPECT_EQ(h.ui().currentUIName, "mainLayer");
    // Sends one fresh press and runs 30 frames before reading the page, so that the turn has time
    // to finish.
    auto pageAfter = [&](Key k) {
        h.app().key({k, false});
        h.step(0.5);
        return menu->helpView()->currentPage();
    };
    EXPECT_EQ(pageAfter(Key::Left), 0) << "no page before the first";
    // Covers pages 0 and 1 of three: Confirm must leave the help open, then Right turns the page
    // and lights the dot tagged for the page reached.
    for (int page = 0; page < 2; ++page) {
        h.app().key({Key::Confirm, false});
        EXPECT_TRUE(help->isVisible()) << "page " << page + 1 << " is not the last";
        EXPECT_EQ(pageAfter(Key::Right), page + 1);
        EXPECT_EQ(help->getChildByTag(MainLy::DOT_TAG + page + 1)->opacity(), MainLy::DOT_LIT);
    }
    EXPECT_EQ(pageAfter(Key::Right), 2) << "no page after the last";
    EXPECT_EQ(pageAfter(Key::Left), 1);
    EXPECT_EQ(pageAfter(Key::Right), 2);
    h.app().key({Key::Confirm, false});
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(h.ui().currentUIName, "gameLayer");
    // The default is true, so a false result proves that the flag was stored; a missing key would
    // fail here.
    EXPECT_FALSE(h.app().store().getBool("firstHelp", true));
}

TEST(KeysMenu, ConfirmStartsOnceTheHelpWasSeenAndOtherKeysDoNothing) {
    GameHarness::Config c;
    // Holds back run() so that the flag is in the store before the app starts.
    c.run = false;
    GameHarness h(c);
    h.app().store().setBool("firstHelp", false);
    h.app().run();
    h.step(0.6);
    for (Key k : {Key::Left, Key::Right, Key::Down, Key::Pause, Key::Back}) h.app().key({k, false});
    EXPECT_EQ(h.ui().currentUIName, "mainLayer");
    EXPECT_FALSE(h.app().director().isPaused());
    // The promotion overlay takes the keys away while it is shown.
    ASSERT_TRUE(h.app().isObjectExists(MyApp::INSTANCE_HTTP));
    HTTP& http = h.app().get<HTTP>(MyApp::INSTANCE_HTTP);
    engine::Node layer;  // stands for the overlay's layer
    // A bare node is enough, since the keys are held back as long as this reference is set. It is
    // emptied before the second Confirm, which must then work.
    http._curShowImg = &layer;
    h.app().key({Key::Confirm, false});
    EXPECT_EQ(h.ui().currentUIName, "mainLayer");
    http._curShowImg = engine::NodeRef{};
    // Counts over the list of effects played so far, so the check below compares with an earlier
    // count and not with 1.
    const auto clicks = [&h] {
        const auto& played = h.app().audio().effectsPlayed();
        return std::count(played.begin(), played.end(), "button.wav");
    };
    const auto before = clicks();
    h.app().key({Key::Confirm, false});
    EXPECT_EQ(h.ui().currentUIName, "gameLayer");
    EXPECT_EQ(clicks(), before + 1) << "the Start button's click";
}

TEST(KeysResult, ConfirmRetriesUnlessTheRatingPromptIsOpen) {
    FlowGame g;
    g.game->onOver();
    // Gives the end of the game 180 frames to bring up the result screen before its layer is
    // fetched.
    g.h.step(3);
    ASSERT_EQ(g.h.ui().currentUIName, "resultLayer");
    auto* result = g.h.screen<ResultLy>(UIManager::uiName::UI_RESULT);

    // Opens the rating prompt; onCancel() below closes it again, and the same Confirm then
    // retries.
    result->PingFen();
    g.h.app().key({Key::Confirm, false});
    EXPECT_EQ(g.h.ui().currentUIName, "resultLayer") << "the prompt takes the keys away";
    result->onCancel();

    g.h.app().key({Key::Confirm, false});
    EXPECT_EQ(g.h.ui().currentUIName, "gameLayer");
    g.h.step(0.6);
    // Read through the pointer taken before the retry, so the test relies on the same FightLy
    // object being reset and not replaced.
    EXPECT_FALSE(g.game->_isOver) << "a new game";
    EXPECT_EQ(g.game->_score, 0);
}
