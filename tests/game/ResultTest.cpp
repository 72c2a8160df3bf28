/*
 * Drives the result screen through a GameHarness and checks what it shows, stores and asks of the
 * host on different platforms. A test enters the screen with a score through enterResult or
 * endGame, which step time until the switch settles, then presses buttons by name and reads the
 * labels, the store, the recorded host calls, the opened links or the log. Store keys carry state
 * from one entry to the next: score is the best so far, retryNum counts ended games and isPingFen
 * holds the answer to the rating prompt.
 */
#include "GameHarness.h"

#include "screens/ResultLy.h"

#include "engine/core/Label.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::Language;
using engine::Platform;

namespace {

// Written into the settings file and later compared with the opened links, so both sides use this
// one constant.
constexpr const char* kRateLink = "https://store.example.test/rate/tilvane";

// Everything but platform and language keeps the harness defaults. Language::Other stands for any
// language without a branch of its own in these tests.
GameHarness::Config config(Platform p, Language lang = Language::Other) {
    GameHarness::Config c;
    c.platform = p;
    c.language = lang;
    return c;
}

// A harness whose settings name a store rating link.
struct LinkedHarness {
    // The harness is made in the body and not in the initialiser list, because the settings file
    // has to exist before it starts.
    explicit LinkedHarness(Platform p) : settings(dir.path() + "settings.json") {
        // The raw string pieces put the link between quotes, giving an object with the single key
        // rateLink. The temporary stream closes here, so the file is complete when the harness
        // reads it.
        std::ofstream(settings) << R"({"rateLink": ")" << kRateLink << R"("})";
        GameHarness::Config c = config(p);
        c.settingsFile = settings;
        h = std::make_unique<GameHarness>(c);
    }
    // Declaration order matters: settings is built from dir, and h, being last, is destroyed
    // first, while the folder and the file still exist.
    TempDir dir;
    std::string settings;
    std::unique_ptr<GameHarness> h;
};

// Switches to the result screen as game over does, hands it the score and lets the switch
// and the entry animation finish. From the result screen it goes by the main menu first.
ResultLy& enterResult(GameHarness& h, long long score) {
    // A second game in a row starts with the result screen already up. Going by the main menu
    // makes the next switch a real entry, and the step lets that first switch finish.
    if (h.ui().currentUIName == UIManager::uiName::UI_RESULT) {
        h.ui().replaceLayer(UIManager::uiName::UI_MAIN);
        h.step(1.0);
    }
    h.ui().replaceLayer(UIManager::uiName::UI_RESULT);
    ResultLy* r = h.screen<ResultLy>(UIManager::uiName::UI_RESULT);
    // The score is set before time is stepped, so it is in place while the switch and the entry
    // animation run.
    r->setScore(score);
    h.step(1.0);
    // Tests hold on to this reference over later entries, which relies on the screen object being
    // kept and not built again.
    return *r;
}

// One ended game: the switch, the score, then the rating cadence.
ResultLy& endGame(GameHarness& h, long long score = 10) {
    // Entering alone leaves the rating counter as it is; only PingFenON moves it. Tests about the
    // prompt itself call PingFen instead, which shows it without any counting.
    ResultLy& r = enterResult(h, score);
    r.PingFenON();
    return r;
}

// Button_1 is the score panel as well as a button: the labels tagged 11 to 15 are its children and
// are placed in its coordinates.
engine::Node* panel(GameHarness& h) { return UIManager::seekNodeByName(h.screen<ResultLy>("resultLayer"), "Button_1"); }

// Throws when the tag is missing or belongs to something other than a label, since the cast gives
// null in both cases. The test then fails with the tag in its message and not on a null pointer.
engine::Label& label(GameHarness& h, int tag) {
    auto* l = dynamic_cast<engine::Label*>(panel(h)->getChildByTag(tag));
    if (!l) throw std::runtime_error("no label " + std::to_string(tag));
    return *l;
}

// Returns copies of the matching calls in the order they were made. The count runs from the start
// of the harness, not from the latest entry, as the interstitial test expects.
std::vector<HostCall> callsOf(GameHarness& h, const std::string& op) {
    std::vector<HostCall> out;
    for (const HostCall& c : h.app().host().calls())
        if (c.op == op) out.push_back(c);
    return out;
}

// The mask and the card have neighbouring tags and must exist together or not at all. Before the
// first showing neither exists and the answer is false; after an answer both remain but are
// hidden, so existence alone would not do.
bool promptShown(ResultLy& r) {
    engine::Node* mask = r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG);
    engine::Node* card = r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG + 1);
    EXPECT_EQ(mask != nullptr, card != nullptr);
    return mask && card && mask->isVisible() && card->isVisible();
}

// Counts direct children only, adding each comparison as 0 or 1. It reveals duplicates, which a
// lookup by tag hides by returning a single node.
int childrenTagged(engine::Node& n, int tag) {
    int count = 0;
    for (const auto& c : n.children()) count += c->tag() == tag;
    return count;
}

} // namespace

TEST(ResultScreen, LayoutHoldsTheButtonsAndThePanelLabels) {
    GameHarness h;
    ResultLy& r = enterResult(h, 5);
    ASSERT_NE(r.uiNode->getChildByName("Button_1"), nullptr) << "the score panel is a direct child of the root";
    for (const char* name : {"Button_1", "Button_12", "Button_7", "Button_8", "Button_9", "Button_4"}) {
        auto* b = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(r.uiNode, name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->pressedTextureName().empty()) << name;
        // The background is looked up by tag 10 and the labels by 11 to 15. A button that shared
        // one of these tags could be mistaken for the node that was meant.
        for (int tag : {10, 11, 12, 13, 14, 15, 900, 901}) EXPECT_NE(b->tag(), tag) << name;
    }
    // The rows below are placed from this width: with 440 the centre is 220 and the NEW mark
    // stands at 320.
    const float w = panel(h)->size().width;
    EXPECT_EQ(w, 440);
    // The game scored 5 on an empty store, so the best reads 0, the value from before this game,
    // while the score row reads 5.
    const struct { int tag; const char* text; const char* font; int size; engine::Vec2 pos; engine::Color3 color; } rows[] = {
        {11, "SCORE", "Arial-BoldMT", 28, {w / 2, 230}, {50, 50, 50}},
        {12, "5", "Arial-BoldMT", 60, {w / 2, 170}, {50, 50, 50}},
        {13, "BEST", "Arial-BoldMT", 28, {w / 2, 110}, {50, 50, 50}},
        {14, "0", "Arial-BoldMT", 60, {w / 2, 50}, {50, 50, 50}},
        {15, "NEW", "Arial", 28, {w / 2 + 100, 170}, {255, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        engine::Label& l = label(h, row.tag);
        EXPECT_EQ(l.text(), row.text);
        // Asserted and not just expected, because the next lines read through the pointer.
        ASSERT_NE(l.font(), nullptr);
        EXPECT_EQ(l.font()->name(), row.font);
        EXPECT_EQ(l.font()->pointSize(), row.size);
        EXPECT_EQ(l.position(), row.pos);
        EXPECT_EQ(l.color(), row.color);
        EXPECT_EQ(l.zOrder(), 0);
        EXPECT_GT(l.size().width, 0) << "the text was rendered";
    }
}

TEST(ResultScreen, EntryMakesTheBackgroundOnceAndPlaysMusicBySoundFlag) {
    GameHarness h;
    // The sound flag goes on, off and on again within one harness, so the same screen is entered
    // three times and has to follow the flag each time.
    for (bool sound : {true, false, true}) {
        SCOPED_TRACE(sound);
        h.ui()._isPlayingMusic = sound;
        // Clears music left over from the round before, which would otherwise make the check with
        // sound off fail, or the one with sound on pass for nothing.
        h.app().audio().stopMusic();
        ResultLy& r = enterResult(h, 1);
        EXPECT_EQ(h.app().audio().isMusicPlaying(), sound);
        if (sound) {
            EXPECT_EQ(h.app().audio().musicFile(), "bkgin.mp3");
        }
        // Still one after the third entry: the background is made once and then reused.
        EXPECT_EQ(childrenTagged(*r.uiNode, 10), 1);
        engine::Node* bg = r.uiNode->getChildByTag(10);
        EXPECT_EQ(bg->zOrder(), 0);
        EXPECT_EQ(bg->size(), h.app().canvasSize());
        EXPECT_EQ(bg->color(), (engine::Color3{232, 216, 208}));
        EXPECT_EQ(bg->opacity(), 255);
    }
}

TEST(ResultScore, NewBestOnlyWhenStrictlyGreater) {
    // The equal pairs, 0 with 0 and 78 with 78, pin down that a tie is no new best. The last score
    // does not fit in 32 bits, so it also covers the width of the label text, the store and the
    // host argument.
    const struct { long long stored, score; bool isNew; } cases[] = {
        {0, 0, false}, {0, 1, true}, {78, 78, false}, {78, 79, true}, {500, 120, false}, {0, 123456789012LL, true},
    };
    for (Platform p : {Platform::IPhone, Platform::Android}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(engine::platformName(p)) + " stored " + std::to_string(c.stored) + " score " +
                         std::to_string(c.score));
            // A new harness for each case, so the store and the list of host calls start without
            // traces of the case before.
            GameHarness h(config(p));
            // A stored 0 is left out altogether, so those cases begin with no score key, as on a
            // first launch.
            if (c.stored) h.app().store().setInt("score", c.stored);
            enterResult(h, c.score);
            EXPECT_EQ(label(h, 12).text(), std::to_string(c.score));
            // With 78 stored and a score of 79 this label reads 78, although the store already
            // holds 79 by now.
            EXPECT_EQ(label(h, 14).text(), std::to_string(c.stored)) << "the best from before this game";
            EXPECT_EQ(label(h, 15).isVisible(), c.isNew);
            EXPECT_EQ(h.app().store().getInt("score", 0), c.isNew ? c.score : c.stored);
            // Looks at the key itself, since getInt with a default of 0 cannot tell a missing
            // score from a stored 0. For 0 against 0 no key may appear.
            EXPECT_EQ(h.app().store().all().count("score"), (c.stored || c.isNew) ? 1u : 0u) << "nothing stored";
            const auto submitted = callsOf(h, "submitLeaderboard1");
            if (c.isNew && p == Platform::IPhone) {
                ASSERT_EQ(submitted.size(), 1u);
                EXPECT_EQ(submitted[0].host, "AppController");
                EXPECT_EQ(submitted[0].args, (nlohmann::json{{"score", c.score}}));
                // Right of the score: 100 points from its centre, further out only when the
                // score's text would otherwise reach under the mark.
                engine::Label& score = label(h, 12);
                engine::Label& mark = label(h, 15);
                EXPECT_EQ(mark.position().y, 170);
                // Positions are centres, so half a width is taken off the mark and added to the
                // score: the mark's left edge may touch the score's right edge but not pass it.
                EXPECT_GE(mark.position().x - mark.size().width / 2, score.position().x + score.size().width / 2);
                // Of the new bests, 1 and 79 are short and keep the mark exactly at 320. For
                // 123456789012 only the absence of overlap is checked, as the exact place depends
                // on the text width.
                if (c.score < 1000) {
                    EXPECT_EQ(mark.position(), (engine::Vec2{panel(h)->size().width / 2 + 100, 170}));
                }
            } else {
                EXPECT_TRUE(submitted.empty());
            }
        }
    }
}

TEST(ResultScore, NewMarkIsHiddenAgainOnTheNextEntry) {
    GameHarness h;
    enterResult(h, 40);
    ASSERT_TRUE(label(h, 15).isVisible());
    // 10 does not beat the 40 stored a moment ago. The mark was visible, so this entry has to hide
    // it actively and not merely leave it alone.
    enterResult(h, 10);
    EXPECT_FALSE(label(h, 15).isVisible());
    EXPECT_EQ(label(h, 14).text(), "40");
    EXPECT_EQ(h.app().store().getInt("score", 0), 40);
}

TEST(ResultAds, InterstitialCadenceByPlatform) {
    // The expected numbers are running totals after each entry, not calls per entry. Android's 0,
    // 1, 1, 2, 2 means a call on the second and fourth entry, the two Apple platforms call on
    // every one, and Linux makes none.
    const struct { Platform platform; const char* op; std::vector<int> expected; } rows[] = {
        {Platform::Android, "showInterstritial", {0, 1, 1, 2, 2}},
        {Platform::IPhone, "showInterstitial", {1, 2, 3, 4, 5}},
        {Platform::IPad, "showInterstitial", {1, 2, 3, 4, 5}},
        {Platform::Linux, "showInterstitial", {0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(engine::platformName(row.platform));
        GameHarness h(config(row.platform));
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            enterResult(h, 1);
            EXPECT_EQ(callsOf(h, row.op).size(), static_cast<std::size_t>(row.expected[i])) << "entry " << i + 1;
        }
        // The operation is spelled differently on Android, and the spelling is part of what the
        // host receives. Neither form may turn up on a platform that uses the other.
        EXPECT_TRUE(callsOf(h, row.platform == Platform::Android ? "showInterstitial" : "showInterstritial").empty());
    }
}

TEST(ResultRating, PromptEveryFourthGameAcrossRestartsUntilYes) {
    TempDir data;
    GameHarness::Config c;
    // Both harnesses get the same data folder, so the second one starts with the counter that the
    // first one stored.
    c.dataDir = data.path();
    {
        // The inner scope ends this harness before the next one opens the same folder, which is
        // what makes it a restart.
        GameHarness first(c);
        for (int game = 1; game <= 3; ++game) EXPECT_FALSE(promptShown(endGame(first))) << "game " << game;
        EXPECT_EQ(first.app().store().getInt("retryNum", 0), 3);
    }
    GameHarness h(c);
    ResultLy& r = endGame(h);
    ASSERT_TRUE(promptShown(r)) << "the 4th ended game, counted across the restart";
    // The default of -1 tells a counter reset to 0 apart from a key that is missing.
    EXPECT_EQ(h.app().store().getInt("retryNum", -1), 0);

    // While the prompt is up the six buttons do not react.
    for (const char* name : {"Button_1", "Button_12", "Button_7", "Button_8", "Button_9", "Button_4"})
        EXPECT_FALSE(UIManager::seekNodeByName(r.uiNode, name)->isTouchEnabled()) << name;
    // The result of the press is not checked; what counts is that Button_4, which otherwise leads
    // to the game, leaves the screen where it is.
    h.press("Button_4");
    h.step(0.5);
    EXPECT_EQ(h.ui().currentUIName, "resultLayer");

    // Taken after the blocked press, so the one extra effect below belongs to the No button alone.
    const auto effects = h.app().audio().effectsPlayed().size();
    ASSERT_TRUE(h.press("rateNo"));
    EXPECT_FALSE(promptShown(r));
    EXPECT_EQ(h.app().audio().effectsPlayed().size(), effects + 1);
    EXPECT_EQ(h.app().audio().effectsPlayed().back(), "button.wav");
    // No is stored as an explicit false. The key is checked first, and the default of true below
    // would expose a missing one too.
    ASSERT_TRUE(h.app().store().all().count("isPingFen"));
    EXPECT_FALSE(h.app().store().getBool("isPingFen", true));
    for (const char* name : {"Button_1", "Button_12", "Button_7", "Button_8", "Button_9", "Button_4"})
        EXPECT_TRUE(UIManager::seekNodeByName(r.uiNode, name)->isTouchEnabled()) << name;

    // The counter restarted at 0 when the prompt came up, so games 5, 6 and 7 bring it to 1, 2 and
    // 3, and game 8 is the next to ask.
    for (int game = 5; game <= 7; ++game) EXPECT_FALSE(promptShown(endGame(h))) << "game " << game;
    ASSERT_TRUE(promptShown(endGame(h))) << "four games after no";
    ASSERT_TRUE(h.press("rateYes"));
    EXPECT_FALSE(promptShown(r));
    EXPECT_TRUE(h.app().store().getBool("isPingFen", false));

    // Game 8 reset the counter, so nine more games leave it at 9. It passes 4 and 8 on the way
    // without a prompt, since the stored yes holds it back and nothing resets the count.
    for (int game = 9; game <= 17; ++game) EXPECT_FALSE(promptShown(endGame(h))) << "game " << game;
    EXPECT_EQ(h.app().store().getInt("retryNum", 0), 9) << "the counter goes on growing";
}

TEST(ResultRating, YesRatesByPlatform) {
    // Yes goes to the host on Android and opens the link on the two Apple mobile platforms. On
    // Linux and Mac it does neither, even though a link is configured, but the answer is still
    // stored.
    const struct { Platform platform; bool hostRate; bool link; } rows[] = {
        {Platform::Android, true, false},
        {Platform::IPhone, false, true},
        {Platform::IPad, false, true},
        {Platform::Linux, false, false},
        {Platform::Mac, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(engine::platformName(row.platform));
        LinkedHarness lh(row.platform);
        GameHarness& h = *lh.h;
        // Shows the prompt at once, without playing four games to reach it.
        enterResult(h, 1).PingFen();
        ASSERT_TRUE(h.press("rateYes"));
        EXPECT_TRUE(h.app().store().getBool("isPingFen", false));
        EXPECT_EQ(callsOf(h, "rate").size(), row.hostRate ? 1u : 0u);
        EXPECT_EQ(h.app().services().openedUrls(), row.link ? std::vector<std::string>{kRateLink} : std::vector<std::string>{});
    }
}

TEST(ResultButtons, RateButtonByPlatform) {
    // Unlike Yes in the prompt, this button opens the link on Linux and Windows too, so every row
    // without a host call expects exactly one opened link.
    const struct { Platform platform; bool hostRate; } rows[] = {
        {Platform::Android, true}, {Platform::IPhone, false}, {Platform::IPad, false}, {Platform::Linux, false},
        {Platform::Windows, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(engine::platformName(row.platform));
        LinkedHarness lh(row.platform);
        GameHarness& h = *lh.h;
        enterResult(h, 1);
        ASSERT_TRUE(h.press("Button_9"));
        EXPECT_EQ(callsOf(h, "rate").size(), row.hostRate ? 1u : 0u);
        EXPECT_EQ(h.app().services().openedUrls(),
                  row.hostRate ? std::vector<std::string>{} : std::vector<std::string>{kRateLink});
    }
    // Without a configured link the press is a log line only.
    GameHarness h;
    enterResult(h, 1);
    ASSERT_TRUE(h.press("Button_9"));
    EXPECT_TRUE(h.app().services().openedUrls().empty());
    EXPECT_TRUE(h.log().contains("ResultLy:openRateLink no rate link configured"));
}

TEST(ResultButtons, LeaderboardOnlyOnIos) {
    // The button exists and takes the press on each of these platforms; only the host call
    // differs.
    for (Platform p : {Platform::IPhone, Platform::IPad, Platform::Android, Platform::Linux}) {
        SCOPED_TRACE(engine::platformName(p));
        GameHarness h(config(p));
        enterResult(h, 1);
        ASSERT_TRUE(h.press("Button_8"));
        const bool ios = p == Platform::IPhone || p == Platform::IPad;
        EXPECT_EQ(callsOf(h, "showGameCenter").size(), ios ? 1u : 0u);
    }
}

TEST(ResultButtons, ShareSendsTheStoredBestByPlatformAndLanguage) {
    // Language picks the operation and platform picks the host and the form of the argument. A
    // best of 500 is sent as [500] on Android and as {"step": 500} elsewhere.
    const struct { Platform platform; Language lang; const char* host; const char* op; bool asArray; } rows[] = {
        {Platform::Android, Language::Chinese, "BridgeJNI", "sendMsgToTimeLine", true},
        {Platform::Android, Language::Other, "BridgeJNI", "sendMsgToFaceBook", true},
        {Platform::IPhone, Language::Chinese, "AppController", "sendImageContent", false},
        {Platform::IPhone, Language::Other, "AppController", "shareAction", false},
        {Platform::Linux, Language::Chinese, "AppController", "sendImageContent", false},
        {Platform::Windows, Language::Other, "AppController", "shareAction", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(engine::platformName(row.platform)) + " " + row.op);
        GameHarness h(config(row.platform, row.lang));
        // Stored before the first entry, so the game of 120 falls short of it and the game of 700
        // beats it. The order of the two scores matters, because 700 raises the stored best for
        // good.
        h.app().store().setInt("score", 500);
        // A game that did not beat the best shares the old best; one that did shares itself.
        for (long long score : {120LL, 700LL}) {
            const long long shared = std::max(score, 500LL);
            enterResult(h, score);
            // Counted after entering, since the entry itself can make host calls for ads or a new
            // best. The press may then add exactly one, which is the last in the list.
            const auto before = h.app().host().calls().size();
            ASSERT_TRUE(h.press("Button_12"));
            ASSERT_EQ(h.app().host().calls().size(), before + 1);
            const HostCall& c = h.app().host().calls().back();
            EXPECT_EQ(c.host, row.host);
            EXPECT_EQ(c.op, row.op);
            const nlohmann::json expected =
                row.asArray ? nlohmann::json::array({shared}) : nlohmann::json::object({{"step", shared}});
            EXPECT_EQ(c.args, expected);
        }
    }
}

TEST(ResultButtons, HomeAndRetrySwitchScreensAndThePanelOnlyClicks) {
    GameHarness h;
    enterResult(h, 1);
    // The panel must neither switch screens nor reach the host, so the calls are counted after the
    // entry has made its own.
    const auto calls = h.app().host().calls().size();
    ASSERT_TRUE(h.press("Button_1"));
    h.step(0.5);
    EXPECT_EQ(h.ui().currentUIName, "resultLayer");
    EXPECT_EQ(h.app().host().calls().size(), calls);
    EXPECT_EQ(h.app().audio().effectsPlayed().back(), "button.wav");

    const struct { const char* button; const char* target; } rows[] = {{"Button_7", "mainLayer"}, {"Button_4", "gameLayer"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        // The row before left for another screen, so each row starts by entering the result screen
        // again.
        enterResult(h, 1);
        ASSERT_TRUE(h.press(row.button));
        // Gives the switch time to finish, so that the visibility of the old and the new layer is
        // settled when it is read.
        h.step(1.0);
        EXPECT_EQ(h.ui().currentUIName, row.target);
        EXPECT_TRUE(h.ui().getLayer(row.target)->isVisible());
        EXPECT_FALSE(h.ui().getLayer("resultLayer")->isVisible());
    }
}

// The prompt's language is read only when its nodes are built. AppOptions fix a harness's
// language for its life, so the language cannot change between two showings here; what
// can be checked is the two halves that make the rule hold: the first showing builds the
// pictures of the current language, and later showings reuse those very nodes (nothing is
// rebuilt, so nothing can be re-chosen).
TEST(ResultRating, PromptKeepsTheNodesAndLanguageOfItsFirstShowing) {
    // The language decides three pictures: the card and both buttons. For the buttons the table
    // holds the stem only, and the suffixes are added in the checks below.
    const struct { Language lang; const char* bg; const char* yes; const char* no; } rows[] = {
        {Language::Chinese, "pinfenBgCN.png", "button_yesCN", "button_noCN"},
        {Language::Other, "pinfenBg.png", "button_yes", "button_no"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bg);
        GameHarness h(config(Platform::Android, row.lang));
        ResultLy& r = enterResult(h, 1);
        r.PingFen();
        engine::Node* mask = r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG);
        auto* card = dynamic_cast<engine::ImageView*>(r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG + 1));
        ASSERT_NE(mask, nullptr);
        ASSERT_NE(card, nullptr);
        // The card lies one step above the mask, at 20001 against 20000, so the mask darkens the
        // screen but not the prompt.
        EXPECT_EQ(mask->zOrder(), 20000);
        EXPECT_EQ(mask->size(), h.app().canvasSize());
        EXPECT_EQ(mask->color(), (engine::Color3{0, 0, 0}));
        EXPECT_EQ(mask->opacity(), 200);
        EXPECT_EQ(card->zOrder(), 20001);
        EXPECT_EQ(card->textureName(), row.bg);
        EXPECT_EQ(card->scaleX(), 1.1f);
        EXPECT_TRUE(card->isTouchEnabled());
        const engine::Size screen = h.app().canvasSize();
        EXPECT_EQ(card->position(), (engine::Vec2{screen.width / 2, screen.height / 2 + 100}));
        // The buttons are children of the card, so they are placed from its size: 130 to either
        // side of its middle, Yes on the right, at 17 percent of its height.
        const engine::Size b = card->size();
        const struct { const char* name; const char* image; float x; } buttons[] = {
            {"rateYes", row.yes, b.width / 2 + 130}, {"rateNo", row.no, b.width / 2 - 130}};
        for (const auto& bt : buttons) {
            auto* button = dynamic_cast<engine::Button*>(card->getChildByName(bt.name));
            ASSERT_NE(button, nullptr) << bt.name;
            // A stem such as button_yesCN becomes button_yesCN.png at rest and button_yesCN_P.png
            // while pressed.
            EXPECT_EQ(button->normalTextureName(), std::string(bt.image) + ".png");
            EXPECT_EQ(button->pressedTextureName(), std::string(bt.image) + "_P.png");
            EXPECT_EQ(button->position(), (engine::Vec2{bt.x, b.height * 0.17f}));
        }
        // Kept to compare by address after the second showing; an equal copy would have the right
        // name and picture but be another node.
        engine::Node* yes = card->getChildByName("rateYes");

        // Answering hides the prompt, so the second showing starts from nodes that exist but are
        // not visible.
        ASSERT_TRUE(h.press("rateNo"));
        enterResult(h, 1);
        r.PingFen();
        EXPECT_TRUE(promptShown(r));
        // Together these checks rule out a rebuild: one mask and one card, the same addresses as
        // before, and still only two buttons on the card.
        EXPECT_EQ(childrenTagged(*r.uiNode, ResultLy::MASK_LAYER_TAG), 1);
        EXPECT_EQ(childrenTagged(*r.uiNode, ResultLy::MASK_LAYER_TAG + 1), 1);
        EXPECT_EQ(r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG), mask);
        EXPECT_EQ(r.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG + 1), card);
        EXPECT_EQ(card->getChildByName("rateYes"), yes);
        EXPECT_EQ(card->children().size(), 2u);
        EXPECT_EQ(card->textureName(), row.bg);
    }
}
