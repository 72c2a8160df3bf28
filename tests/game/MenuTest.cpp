/*
 * Drives the main menu through a whole running app and checks what a player would notice: layout,
 * help pages, sound switch, buttons, contact strip, key legend and background. Each test builds a
 * Menu, which writes a settings file, prepares the store, starts the app and lets the first switch
 * settle before anything is pressed. Tests then send touches, advance time in steps and read back
 * nodes, the store, the log, the audio history and the host calls. Time moves only through these
 * steps, so how long a test steps decides whether it sees an animation halfway or finished. The
 * histories run from start-up, so most tests note a count first and compare against it after the
 * press.
 */
#include <algorithm>
#include "GameHarness.h"

#include "screens/MainLy.h"
#include "engine/core/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::Platform;
using Phase = engine::TouchEvent::Phase;

namespace {

// These values go into the settings file and are expected back in the strip's text and in the list
// of opened URLs, so a change here reaches both sides.
constexpr const char* kMail = "support@tilvane-games.example.com";
constexpr const char* kAppsLink = "https://apps.example.com/maker";
// The order matters: the layout test compares this list with the screen's buttons() index by
// index.
const char* const kButtons[] = {"Icon_Start01", "Icon_StVoice", "Icon_StRanking01",
                                "Icon_StMore01", "Icon_StMail",  "Button_8"};

// A harness on the main menu after its first switch has settled. `setup` runs on the store
// before start-up; the settings name a contact mail and, if asked, the apps link.
struct Menu {
    // What a test may vary. The defaults give a desktop device in a language other than Chinese,
    // on a 640 x 1136 frame, with an apps link set and an untouched store.
    struct Options {
        Platform platform = Platform::Linux;
        engine::Language language = engine::Language::Other;
        int frameWidth = 640, frameHeight = 1136;
        bool appsLink = true;
        std::function<void(engine::KeyValueStore&)> setup;
    };
    // Declared before the harness so that it is destroyed after it: members go in reverse order,
    // and the harness was given a settings file in this folder.
    TempDir dir;
    std::unique_ptr<GameHarness> h;
    // Borrowed from the harness, and filled in only once the app runs.
    MainLy* menu = nullptr;

    // Delegates instead of giving the next constructor a default argument: Options has default
    // member initializers, which common compilers refuse to use in a default argument inside the
    // enclosing class.
    Menu() : Menu(Options{}) {}
    // The order is fixed: the settings file must exist before the harness is built, the store must
    // be filled before run() builds the menu from it, and the screen can be looked up only after
    // that.
    explicit Menu(const Options& o) {
        const std::string settings = dir.path() + "settings.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the harness gets its path. The values go in unescaped and must not
        // hold quotes or backslashes. Without an apps link the key is still written, with an empty
        // value.
        std::ofstream(settings) << R"({"contactMail": ")" << kMail << R"(", "appsLink": ")"
                                << (o.appsLink ? kAppsLink : "") << "\"}";
        GameHarness::Config c;
        c.platform = o.platform;
        c.language = o.language;
        c.frameWidth = o.frameWidth;
        c.frameHeight = o.frameHeight;
        c.settingsFile = settings;
        // Holds back the start so that `setup` can write to the store first; run() is called by
        // hand below.
        c.run = false;
        h = std::make_unique<GameHarness>(c);
        if (o.setup) o.setup(h->app().store());
        h->app().run();
        h->step(0.6);
        menu = h->screen<MainLy>("mainLayer");
    }
    engine::Node& root() const { return *menu->uiNode; }
    engine::Node& help() const { return *root().getChildByName("help"); }
    engine::Node& strip() const { return *root().getChildByTag(MainLy::CONTACT_TAG); }
    // The widget must exist and be a button: a widget of another type makes the reference cast
    // throw std::bad_cast, which fails the test at this point.
    engine::Button& button(const char* name) { return dynamic_cast<engine::Button&>(*h->find(name)); }
    float mailY() { return button("Icon_StMail").position().y; }
    // Opacities of the page dots, left to right. The dot of the current page has 255 and the
    // others 120, so page 2 reads {120, 255, 120}.
    std::vector<int> dots() const {
        std::vector<int> out;
        for (int tag = 11; tag <= 13; ++tag) out.push_back(help().getChildByTag(tag)->opacity());
        return out;
    }
    // Not the opposite of buttonsUntouchable(): if only some buttons are enabled, both return
    // false. Tests therefore ask for the one they mean instead of negating the other.
    bool buttonsTouchable() const {
        for (engine::Button* b : menu->buttons())
            if (!b->isTouchEnabled()) return false;
        return true;
    }
    bool buttonsUntouchable() const {
        for (engine::Button* b : menu->buttons())
            if (b->isTouchEnabled()) return false;
        return true;
    }
    // A drag at a fixed height in two equal moves, so from 500 to 100 it passes 300. The half
    // second afterwards lets the page come to rest, so currentPage() and the dots can be read
    // straight away.
    void swipe(float fromX, float toX) {
        h->touch(Phase::Began, {fromX, 568});
        h->touch(Phase::Moved, {(fromX + toX) / 2, 568});
        h->touch(Phase::Moved, {toX, 568});
        h->touch(Phase::Ended, {toX, 568});
        h->step(0.5);
    }
    // Taps where the close button stands on screen (centre + (256, 387.6)).
    void tapClosePlace() {
        // Taken from the canvas and not the frame, because nodes are placed in canvas coordinates.
        // A canvas of 640 x 1136 gives the point (576, 955.6).
        const engine::Size c = h->app().canvasSize();
        h->tap({c.width / 2 + 256, c.height / 2 + 387.6f});
    }
    // Counts over the whole audio history, start-up included, so a caller compares two readings
    // and not a fixed number.
    std::size_t clicks() const {
        const auto& played = h->app().audio().effectsPlayed();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "button.wav"));
    }
};

// Tells a key that was written from one that is absent, which getBool() alone cannot do since it
// answers with the caller's default.
bool stored(Menu& m, const char* key) {
    return m.h->app().store().all().contains(key);
}

} // namespace

TEST(MenuLayout, HoldsEveryWidgetOnScreenAtBothWidthsWithTheStripClearOfTheMailButton) {
    // A narrow and a wide frame, with aspect ratios of 0.5625 and 0.75. The limits below come from
    // the canvas size, so the same checks serve both.
    for (const int frameWidth : {640, 1536}) {
        Menu::Options o;
        o.frameWidth = frameWidth;
        o.frameHeight = frameWidth == 640 ? 1136 : 2048;
        Menu m(o);
        const engine::Size canvas = m.h->app().canvasSize();
        SCOPED_TRACE(canvas.width);
        EXPECT_FALSE(m.h->log().contains("MainLy:")) << "every widget the screen needs is in the layout";
        ASSERT_EQ(m.menu->buttons().size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            engine::Button* b = m.menu->buttons()[i];
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->name(), kButtons[i]);
            EXPECT_TRUE(b->parent() == &m.root()) << "positions are in root coordinates: " << kButtons[i];
            const engine::Vec2 p = b->position();
            const engine::Size s = b->size();
            // Half the size to each side of the position: the buttons are taken to be anchored at
            // their centres.
            EXPECT_GE(p.x - s.width / 2, 0) << kButtons[i];
            EXPECT_LE(p.x + s.width / 2, canvas.width) << kButtons[i];
            EXPECT_GE(p.y - s.height / 2, 100) << kButtons[i] << " stays above the banner strip";
            EXPECT_LE(p.y + s.height / 2, canvas.height) << kButtons[i];
            // The background, the Chinese title and the strip are looked up by tag among the
            // root's children, so a button with one of these tags could be returned in their
            // place.
            EXPECT_NE(b->tag(), MainLy::BACKGROUND_TAG);
            EXPECT_NE(b->tag(), MainLy::CN_TITLE_TAG);
            EXPECT_NE(b->tag(), MainLy::CONTACT_TAG);
            // Drawn above the background at z-order 0.
            EXPECT_GT(b->zOrder(), 0);
        }
        // The row: centred, and the strip (5/7 of the width, from the left edge) covers the
        // three buttons left of the mail button but never the mail button itself.
        const float left = m.button("Icon_StVoice").position().x, right = m.button("Icon_StMail").position().x;
        // Centred means that both outer buttons have the same margin, so their x values add up to
        // the width: on 640, a left button at 80 needs a right one at 560.
        EXPECT_NEAR(left + right, canvas.width, 1.0f);
        // On a canvas 640 wide the strip ends at about 457, and the mail button's left edge has to
        // lie beyond that.
        const float stripEnd = m.strip().size().width;
        EXPECT_FLOAT_EQ(stripEnd, canvas.width * 5 / 7);
        EXPECT_GT(right - m.button("Icon_StMail").size().width / 2, stripEnd);
        EXPECT_LE(m.button("Icon_StMore01").position().x + 50, stripEnd);
        EXPECT_LE(m.button("Icon_StVoice").size().height, 100) << "the strip covers the buttons it passes over";

        auto* title = dynamic_cast<engine::ImageView*>(m.h->find("Icon_StName01"));
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->position().x, canvas.width / 2);
        EXPECT_GT(title->position().y, canvas.height * 2 / 3) << "the title stands in the upper third";
        engine::Node* help = m.root().getChildByName("help");
        ASSERT_NE(help, nullptr) << "help is a direct child of the root";
        EXPECT_FALSE(help->isVisible());
        EXPECT_EQ(help->size(), canvas);
        EXPECT_GT(help->zOrder(), MainLy::CONTACT_Z) << "the open help covers the contact strip";
    }
}

TEST(MenuLayout, AnimationsLeaveEveryWidgetWholeAfterAnExitAndAReturn) {
    // Both languages, because the Chinese title is a different widget standing under the layout
    // title's name, and the animation tracks have to find that one too.
    for (const auto language : {engine::Language::Other, engine::Language::Chinese}) {
        Menu::Options o;
        o.language = language;
        // With the help marked as seen, Start leaves for the game at once; otherwise it would open
        // the help and there would be no exit to watch.
        o.setup = [](engine::KeyValueStore& s) { s.setBool("firstHelp", false); };
        Menu m(o);
        auto& anims = m.h->app().animations();
        for (const char* a : {"Animation_tanchu", "Animation_daiji", "Animation_tanru"})
            EXPECT_TRUE(anims.has("mainLayer.json", a)) << a;
        ASSERT_TRUE(m.h->press("Icon_Start01"));
        // A tenth of a second catches the fade halfway; the full second further down lets the exit
        // finish before the return.
        m.h->step(0.1);
        EXPECT_LT(m.button("Icon_Start01").opacity(), 255) << "the exit fades the menu";
        m.h->step(1);
        m.h->ui().replaceLayer("mainLayer");
        m.h->step(0.1);
        EXPECT_LT(m.button("Icon_StMail").opacity(), 255) << "the entry is under way";
        m.h->step(0.5);
        for (const char* name : kButtons) {
            EXPECT_EQ(m.button(name).opacity(), 255) << name;
            // The buttons are held to a range, any scale from 1 to 1.06, while the title below
            // must be back at exactly 1.
            EXPECT_GE(m.button(name).scaleX(), 1.0f) << name;
            EXPECT_LE(m.button(name).scaleX(), 1.06f) << name;
        }
        engine::Node* title = m.h->find("Icon_StName01");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->opacity(), 255);
        EXPECT_FLOAT_EQ(title->scaleX(), 1);
        EXPECT_FALSE(m.h->log().contains("TimelineAction")) << "every track finds its widget";
    }
}

TEST(MenuHelp, FirstLaunchStartOpensTheHelpAndClosingOnPageThreeStartsTheGame) {
    Menu m;
    EXPECT_TRUE(m.buttonsTouchable());
    ASSERT_TRUE(m.h->press("Icon_Start01"));
    EXPECT_EQ(m.h->ui().currentUIName, "mainLayer") << "the first Start opens the help, not the game";
    EXPECT_TRUE(m.help().isVisible());
    ASSERT_NE(m.menu->helpView(), nullptr);
    EXPECT_EQ(m.menu->helpView()->currentPage(), 0);
    EXPECT_EQ(m.dots(), (std::vector<int>{255, 120, 120}));
    EXPECT_TRUE(m.buttonsUntouchable());

    // The close button stands on page 3 only: the same spot on pages 1 and 2 closes nothing.
    for (int page = 0; page < 2; ++page) {
        m.tapClosePlace();
        m.h->step(0.1);
        EXPECT_TRUE(m.help().isVisible()) << "page " << page + 1;
        m.swipe(500, 100);
    }
    EXPECT_EQ(m.menu->helpView()->currentPage(), 2);
    const std::size_t clicks = m.clicks();
    m.tapClosePlace();
    EXPECT_EQ(m.clicks(), clicks) << "closing makes no click sound";
    // No step since the tap: the help closes, the buttons wake and the switch to the game happens
    // within the touch itself.
    EXPECT_FALSE(m.help().isVisible());
    EXPECT_TRUE(m.buttonsTouchable());
    EXPECT_EQ(m.h->ui().currentUIName, "gameLayer");
    // The default is the opposite of the expected value, so a flag that was not stored fails here
    // as well.
    EXPECT_FALSE(m.h->app().store().getBool("firstHelp", true));

    // Later Starts go straight to the game.
    m.h->step(1);
    m.h->ui().replaceLayer("mainLayer");
    m.h->step(0.6);
    EXPECT_FALSE(m.help().isVisible());
    ASSERT_TRUE(m.h->press("Icon_Start01"));
    EXPECT_FALSE(m.help().isVisible());
    EXPECT_EQ(m.h->ui().currentUIName, "gameLayer");
}

TEST(MenuHelp, HelpButtonBeforeAnyGameLeadsIntoTheGameToo) {
    Menu m;
    ASSERT_TRUE(m.h->press("Button_8"));
    EXPECT_TRUE(m.help().isVisible());
    // Opening the help writes nothing; the flag appears only when the help is closed, as checked
    // at the end.
    EXPECT_FALSE(stored(m, "firstHelp"));
    m.menu->helpView()->scrollToPage(2, false);
    // Read without a step in between, so the dots must change during the jump itself.
    EXPECT_EQ(m.dots(), (std::vector<int>{120, 120, 255})) << "a jump is reported like a swipe";
    ASSERT_TRUE(m.h->press("helpClose"));
    EXPECT_EQ(m.h->ui().currentUIName, "gameLayer");
    EXPECT_TRUE(stored(m, "firstHelp"));
    EXPECT_FALSE(m.h->app().store().getBool("firstHelp", true));
}

TEST(MenuHelp, OnceSeenClosingReturnsToTheMenuAndEveryOpeningBeginsAtPageOne) {
    Menu::Options o;
    o.setup = [](engine::KeyValueStore& s) { s.setBool("firstHelp", false); };
    Menu m(o);
    // The second opening is the one that proves the reset, since the first was closed on page 3.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(m.h->press("Button_8"));
        EXPECT_TRUE(m.help().isVisible());
        EXPECT_EQ(m.menu->helpView()->currentPage(), 0);
        EXPECT_EQ(m.dots(), (std::vector<int>{255, 120, 120}));
        EXPECT_TRUE(m.buttonsUntouchable());
        // A tap on the menu's Start spot while help is open reaches no button.
        const std::size_t clicks = m.clicks();
        m.h->tap(m.button("Icon_Start01").position());
        EXPECT_EQ(m.clicks(), clicks);
        m.swipe(500, 100);
        m.swipe(500, 100);
        m.tapClosePlace();
        EXPECT_FALSE(m.help().isVisible());
        EXPECT_TRUE(m.buttonsTouchable());
        EXPECT_EQ(m.h->ui().currentUIName, "mainLayer");
        m.h->step(0.5);
    }
    EXPECT_EQ(m.help().getChildByTag(MainLy::PAGEVIEW_TAG), m.menu->helpView());
    int views = 0;
    // The comparison adds 1 for a match and 0 otherwise, so this counts the children with the tag.
    for (const auto& c : m.help().children()) views += c->tag() == MainLy::PAGEVIEW_TAG;
    EXPECT_EQ(views, 1) << "the paged view is built once";
    // A switch back to the menu leaves the help closed.
    ASSERT_TRUE(m.h->press("Button_8"));
    // Leaves the help open on purpose, so that only the switch itself can have closed it.
    m.h->ui().replaceLayer("mainLayer");
    EXPECT_FALSE(m.help().isVisible());
    EXPECT_TRUE(m.buttonsTouchable());
}

TEST(MenuHelp, DotsFollowSwipesAndJumps) {
    Menu m;
    ASSERT_TRUE(m.h->press("Button_8"));
    // The rows depend on their order: each swipe starts from the page the one before left.
    // Starting on page 0 the pages run 1, 2, 2, 2, 1, 0, 0.
    const struct {
        float from, to;
        int page;
    } swipes[] = {
        {500, 100, 1},  // right to left: the next page
        {500, 100, 2},
        {500, 100, 2},  // no page after the last
        {320, 300, 2},  // a short drag settles back
        {100, 500, 1},  // left to right: the previous page
        {100, 500, 0},
        {100, 500, 0},  // none before the first
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(std::to_string(s.from) + " -> " + std::to_string(s.to));
        m.swipe(s.from, s.to);
        EXPECT_EQ(m.menu->helpView()->currentPage(), s.page);
        // All dots dim, then the one of the expected page lit: page 2 gives {120, 120, 255}.
        std::vector<int> want{120, 120, 120};
        want[static_cast<std::size_t>(s.page)] = 255;
        EXPECT_EQ(m.dots(), want);
    }
    m.menu->helpView()->scrollToPage(1, false);
    EXPECT_EQ(m.dots(), (std::vector<int>{120, 255, 120}));
}

TEST(MenuHelp, PagesDotsAndTitleStandWhereTheScreenPutsThem) {
    Menu m;
    ASSERT_TRUE(m.h->press("Button_8"));
    const engine::Size c = m.h->app().canvasSize();
    engine::PageView* view = m.menu->helpView();
    EXPECT_EQ(view->size(), c);
    EXPECT_EQ(view->zOrder(), MainLy::PAGEVIEW_Z);
    ASSERT_EQ(view->pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The picture has to be the page's first child; on the last page the close button is there
        // as well.
        auto* picture = dynamic_cast<engine::ImageView*>(view->page(i)->children().front().get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->textureName(), "help0" + std::to_string(i + 1) + ".png");
        EXPECT_FLOAT_EQ(picture->scaleX(), 0.8f);
        EXPECT_EQ(picture->position(), (engine::Vec2{c.width / 2, c.height / 2}));
        EXPECT_FALSE(picture->isTouchEnabled());
    }
    // tapClosePlace() repeats this position by hand, so if the button moves, the helper has to
    // move with it.
    auto* close = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(view->page(2), "helpClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->normalTextureName(), "OFF.png");
    EXPECT_EQ(close->position(), (engine::Vec2{c.width / 2 + 256, c.height / 2 + 387.6f}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(UIManager::seekNodeByName(view->page(i), "helpClose"), nullptr);
    for (int i = 1; i <= 3; ++i) {
        engine::Node* dot = m.help().getChildByTag(10 + i);
        // The dots stand 50 apart with the middle one on the centre line: offsets of -50, 0 and
        // +50, or x = 270, 320 and 370 on a canvas 640 wide.
        EXPECT_EQ(dot->position(), (engine::Vec2{c.width / 2 - 100 + 50.0f * i, 130}));
        EXPECT_FLOAT_EQ(dot->scaleX(), 0.9f);
        EXPECT_EQ(dot->zOrder(), MainLy::DOT_Z);
    }
    auto* title = dynamic_cast<engine::Label*>(m.help().getChildByTag(MainLy::HELP_TITLE_TAG));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "HOW TO PLAY");
    EXPECT_EQ(title->color(), (engine::Color3{8, 99, 180}));
    EXPECT_EQ(title->zOrder(), MainLy::HELP_TITLE_Z);
    EXPECT_EQ(title->position(), (engine::Vec2{c.width / 2, c.height - 100}));
    EXPECT_LT(title->size().width, c.width);
}

// The click depends on the sound state when the finger goes down, not on the state the press leads
// to. Turning off still clicks because sound is on at that moment; turning on is silent because it
// is still off.
TEST(MenuSound, SwitchClicksOnlyWhenTurningOffAndStoresTheFlag) {
    Menu m;
    auto& audio = m.h->app().audio();
    EXPECT_EQ(audio.musicFile(), "bkgin.mp3");
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(m.button("Icon_StVoice").normalTextureName(), "Icon_StVoice_ON01.png");

    std::size_t clicks = m.clicks();
    ASSERT_TRUE(m.h->press("Icon_StVoice"));
    EXPECT_EQ(m.clicks(), clicks + 1) << "the click plays at touch began, before sound goes off";
    EXPECT_EQ(audio.effectsPlayed().back(), "button.wav");
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(m.h->ui()._isPlayingMusic);
    EXPECT_EQ(m.button("Icon_StVoice").normalTextureName(), "Icon_StVoice_Off01.png");
    EXPECT_TRUE(stored(m, "ISPLAYINGMUSIC"));
    // Read with the default true here and false after the second press, so both checks fail if the
    // value is missing from the store.
    EXPECT_FALSE(m.h->app().store().getBool("ISPLAYINGMUSIC", true));

    clicks = m.clicks();
    ASSERT_TRUE(m.h->press("Icon_StVoice"));
    EXPECT_EQ(m.clicks(), clicks) << "no click while sound was off";
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicFile(), "bkgin.mp3");
    EXPECT_TRUE(m.h->ui()._isPlayingMusic);
    EXPECT_EQ(m.button("Icon_StVoice").normalTextureName(), "Icon_StVoice_ON01.png");
    EXPECT_TRUE(m.h->app().store().getBool("ISPLAYINGMUSIC", false));
}

TEST(MenuSound, InitShowsTheStoredStateAndStartsNoMusicWhenOff) {
    Menu::Options o;
    o.setup = [](engine::KeyValueStore& s) { s.setBool("ISPLAYINGMUSIC", false); };
    Menu m(o);
    EXPECT_EQ(m.button("Icon_StVoice").normalTextureName(), "Icon_StVoice_Off01.png");
    EXPECT_FALSE(m.h->app().audio().isMusicPlaying());
    // An empty file name shows that no music was started at all, not that it was started and then
    // stopped.
    EXPECT_TRUE(m.h->app().audio().musicFile().empty());
}

TEST(MenuButtons, LeaderboardAndOtherAppsByPlatform) {
    // What each platform does with the two buttons: operations asked of the host, and URLs opened.
    // Android passes "more apps" to the host and opens no URL even though a link is set; the other
    // platforms with a link open it themselves.
    const struct {
        Platform platform;
        bool appsLink;
        std::vector<std::string> rankingOps, moreOps;
        std::vector<std::string> urls;
    } table[] = {
        {Platform::Android, true, {}, {"gotoMore"}, {}},
        {Platform::IPhone, true, {"showGameCenter"}, {}, {kAppsLink}},
        {Platform::IPad, true, {"showGameCenter"}, {}, {kAppsLink}},
        {Platform::Linux, true, {}, {}, {kAppsLink}},
        {Platform::Windows, false, {}, {}, {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(engine::platformName(row.platform));
        Menu::Options o;
        o.platform = row.platform;
        o.appsLink = row.appsLink;
        Menu m(o);
        // Only the operations recorded from the given index on, so host calls made during start-up
        // or by the earlier press do not count.
        auto opsSince = [&](std::size_t from) {
            std::vector<std::string> ops;
            const auto& calls = m.h->app().host().calls();
            for (std::size_t i = from; i < calls.size(); ++i) ops.push_back(calls[i].op);
            return ops;
        };
        std::size_t calls = m.h->app().host().calls().size();
        std::size_t clicks = m.clicks();
        ASSERT_TRUE(m.h->press("Icon_StRanking01"));
        EXPECT_EQ(opsSince(calls), row.rankingOps);
        // The click sounds on every platform in the table, also where the press leads to no host
        // call.
        EXPECT_EQ(m.clicks(), clicks + 1);

        calls = m.h->app().host().calls().size();
        ASSERT_TRUE(m.h->press("Icon_StMore01"));
        EXPECT_EQ(opsSince(calls), row.moreOps);
        // Compared with the whole list and not a part of it, so the leaderboard press before it
        // must not have opened a URL either.
        EXPECT_EQ(m.h->app().services().openedUrls(), row.urls);
        // With an empty link nothing is opened, and a log line is the only trace of the press.
        if (!row.appsLink) {
            EXPECT_TRUE(m.h->log().contains("MainLy:more"));
        }
        EXPECT_EQ(m.h->ui().currentUIName, "mainLayer");
    }
}

TEST(MenuTitle, ChineseDeviceShowsTheChineseTitleCentredWhereTheTitleWas) {
    for (const int frameWidth : {640, 1536}) {
        Menu::Options o;
        o.frameWidth = frameWidth;
        o.frameHeight = frameWidth == 640 ? 1136 : 2048;
        // Serves as the reference: the Chinese title must stand at the height its layout title has
        // on the same frame.
        Menu other(o);
        // The first menu has already copied its options into its config, so this change reaches
        // only the second one.
        o.language = engine::Language::Chinese;
        Menu cn(o);
        const float canvasWidth = cn.h->app().canvasSize().width;
        SCOPED_TRACE(canvasWidth);
        ASSERT_EQ(other.root().getChildByTag(MainLy::CN_TITLE_TAG), nullptr);
        auto* layoutTitle = dynamic_cast<engine::ImageView*>(other.h->find("Icon_StName01"));
        ASSERT_NE(layoutTitle, nullptr);
        EXPECT_EQ(layoutTitle->textureName(), "Icon_StName01.png");

        auto* title = dynamic_cast<engine::ImageView*>(cn.root().getChildByTag(MainLy::CN_TITLE_TAG));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->parent(), &cn.root());
        EXPECT_EQ(title->textureName(), "Icon_StName02.png");
        EXPECT_EQ(title->zOrder(), MainLy::CN_TITLE_Z);
        EXPECT_EQ(title->position(), (engine::Vec2{canvasWidth / 2, layoutTitle->position().y}));
        EXPECT_EQ(title->anchor(), (engine::Vec2{0.5f, 0.5f}));
        // The layout's picture is gone: the one widget under the title's name is the new one.
        EXPECT_EQ(cn.h->find("Icon_StName01"), title);
    }
}

TEST(MenuContact, StripSlidesToTheMailButtonAndStartHidesItAtOnce) {
    Menu::Options o;
    o.setup = [](engine::KeyValueStore& s) { s.setBool("firstHelp", false); };
    Menu m(o);
    // The reference is used again after the trip to the game and back, so the strip must be the
    // same node throughout.
    engine::Node& strip = m.strip();
    // The strip is 100 high and placed by its lower edge, so y - 50 centres it on the mail button.
    // If the button stood at 150, the strip would rest at 100 when shown, at -100 after a second
    // mail click and at -200 after Start.
    const float y = m.mailY();
    const engine::Size canvas = m.h->app().canvasSize();
    EXPECT_EQ(strip.position(), (engine::Vec2{0, -100}));
    EXPECT_EQ(strip.size(), (engine::Size{canvas.width * 5 / 7, 100}));
    EXPECT_EQ(strip.zOrder(), MainLy::CONTACT_Z);
    auto* text = dynamic_cast<engine::Label*>(strip.children().front().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), std::string("Contact Us: ") + kMail);
    EXPECT_EQ(text->position(), (engine::Vec2{strip.size().width / 2, 50}));
    EXPECT_LE(text->size().width * text->scaleX(), strip.size().width) << "the address fits in the strip";

    ASSERT_TRUE(m.h->press("Icon_StMail"));
    EXPECT_TRUE(m.menu->isContactShown());
    // The slide is finished 0.15 s after the press, so 0.05 s looks at it halfway and the further
    // 0.1 s at its end.
    m.h->step(0.05);
    EXPECT_GT(strip.position().y, -100);
    EXPECT_LT(strip.position().y, y - 50) << "a slide, not a jump";
    m.h->step(0.1);
    EXPECT_EQ(strip.position(), (engine::Vec2{0, y - 50}));

    ASSERT_TRUE(m.h->press("Icon_StMail"));
    m.h->step(0.15);
    EXPECT_EQ(strip.position(), (engine::Vec2{0, -(y - 50)}));
    EXPECT_FALSE(m.menu->isContactShown());

    // Shown again, then Start hides it at once, in the middle of its slide.
    ASSERT_TRUE(m.h->press("Icon_StMail"));
    m.h->step(0.05);
    ASSERT_TRUE(m.h->press("Icon_Start01"));
    // Checked before time moves on, so the strip must be set to its place and not slid there.
    EXPECT_EQ(strip.position(), (engine::Vec2{0, -(y + 50)}));
    EXPECT_FALSE(m.menu->isContactShown());
    // Longer than a whole slide takes, so one that was still running would have moved the strip by
    // now.
    m.h->step(0.2);
    EXPECT_EQ(strip.position(), (engine::Vec2{0, -(y + 50)})) << "the stopped slide does not go on";
    EXPECT_EQ(m.h->ui().currentUIName, "gameLayer");

    // Back on the menu the strip stays where it was; the next mail click slides it in.
    m.h->step(1);
    m.h->ui().replaceLayer("mainLayer");
    m.h->step(0.6);
    EXPECT_EQ(strip.position(), (engine::Vec2{0, -(y + 50)}));
    ASSERT_TRUE(m.h->press("Icon_StMail"));
    m.h->step(0.15);
    EXPECT_EQ(strip.position(), (engine::Vec2{0, y - 50}));
    EXPECT_TRUE(m.menu->isContactShown());
}

TEST(MenuKeyLegend, OnDesktopsOnlyInTheDevicesLanguageAndWithinTheScreen) {
    // Two desktops, one of them in both languages, and two phones, which get no legend whatever
    // the language.
    const struct {
        Platform platform;
        engine::Language language;
        const char* startsWith;  // nullptr: no legend
    } table[] = {
        {Platform::Linux, engine::Language::Other, "Enter start"},
        {Platform::Mac, engine::Language::Other, "Enter start"},
        {Platform::Linux, engine::Language::Chinese, "\u56de\u8f66"},
        {Platform::Android, engine::Language::Other, nullptr},
        {Platform::IPhone, engine::Language::Chinese, nullptr},
    };
    for (const auto& row : table) {
        Menu::Options o;
        o.platform = row.platform;
        o.language = row.language;
        Menu m(o);
        auto* legend = dynamic_cast<engine::Label*>(m.root().getChildByTag(MainLy::KEY_LEGEND_TAG));
        // A row without a legend has a null pointer here, so a word stands in for it in the trace.
        SCOPED_TRACE(row.startsWith ? row.startsWith : "none");
        if (!row.startsWith) {
            EXPECT_EQ(legend, nullptr);
            continue;
        }
        ASSERT_NE(legend, nullptr);
        EXPECT_TRUE(legend->text().starts_with(row.startsWith)) << legend->text();
        EXPECT_GT(legend->size().width, 100);
        EXPECT_LE(legend->size().width, m.h->app().canvasSize().width);
        // A missing font would still give a label with the right text, so only the log can show
        // that another face was used.
        for (const std::string& line : m.h->log().captured())
            EXPECT_EQ(line.find("CJK SC\" falls back"), std::string::npos) << "the Chinese face is there: " << line;
    }
}

TEST(MenuBackground, AddedOnceBelowTheLayout) {
    Menu::Options o;
    o.setup = [](engine::KeyValueStore& s) { s.setBool("firstHelp", false); };
    Menu m(o);
    // Two trips to the game and back make three entries to the menu; a background added on each
    // would be counted three times below.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m.h->press("Icon_Start01"));
        m.h->step(1);
        m.h->ui().replaceLayer("mainLayer");
        m.h->step(0.6);
    }
    int backgrounds = 0;
    for (const auto& c : m.root().children()) backgrounds += c->tag() == MainLy::BACKGROUND_TAG;
    EXPECT_EQ(backgrounds, 1);
    engine::Node* bg = m.root().getChildByTag(MainLy::BACKGROUND_TAG);
    EXPECT_EQ(bg->zOrder(), 0);
    EXPECT_EQ(bg->size(), m.h->app().canvasSize());
    EXPECT_EQ(bg->color(), (engine::Color3{232, 216, 208}));
    // The z-order alone does not settle it, since another child could share the value 0; the draw
    // order shows which one really comes first.
    EXPECT_EQ(m.root().drawOrder().front(), bg) << "every widget of the layout draws above it";
}
