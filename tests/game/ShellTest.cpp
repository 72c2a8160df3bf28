/*
 * Runs the app's shell end to end: most tests start a whole app in a GameHarness, change something
 * through its public objects, let game time pass with step(), and then read back what the app
 * shows, logs or records. The last test calls Settings::load directly, with its own log and
 * environment. Harnesses share nothing unless they are given the same data directory, which is how
 * a restart is played. Order matters throughout, because delayed actions, long presses and screen
 * exits take effect only once enough time has been stepped.
 */
#include "GameHarness.h"

#include "app/ErrorReport.h"
#include "app/Settings.h"
#include "engine/core/Actions.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sys/stat.h>

using engine::Platform;

namespace {
// The id tells two objects of the same class apart, so a test can see which of them the registry
// kept.
struct Dummy : SharedObject {
    int id = 0;
    explicit Dummy(int i) : id(i) {}
};
} // namespace

TEST(ShellRegistry, MisuseFailsWithTheIdAndKeepsTheFirstObject) {
    GameHarness h;
    MyApp& app = h.app();
    app.setObject("thing", std::make_unique<Dummy>(1));
    try {
        app.setObject("thing", std::make_unique<Dummy>(2));
        // FAIL() records the failure and returns from the test, so the handler below sees nothing
        // but what setObject threw.
        FAIL() << "a second registration must fail";
    } catch (const AssertionFailure& e) {
        EXPECT_STREQ(e.what(), "MyApp:setObject() - id \"thing\" already exists");
    }
    // Still 1 and not 2: the refused registration left the stored object in place.
    EXPECT_EQ(app.get<Dummy>("thing").id, 1);
    try {
        app.getObject("nothing");
        FAIL() << "an absent id must fail";
    } catch (const AssertionFailure& e) {
        EXPECT_STREQ(e.what(), "MyApp:getObject() - id \"nothing\" not exists");
    }
    EXPECT_TRUE(app.isObjectExists("uiMgr"));
    EXPECT_FALSE(app.isObjectExists("nothing"));
    // An object asked for as another class: a game error with its stack, not a bare bad_cast.
    try {
        // "thing" exists, so the lookup by id succeeds and the class check is what fails. An
        // exception of an unrelated type would pass the handler by and fail the test.
        app.get<UIManager>("thing");
        FAIL() << "the wrong class must fail";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "MyApp:get() - id \"thing\" holds an object of another class");
        EXPECT_FALSE(e.stack().empty());
    }
}

TEST(ShellErrorReport, EscapedErrorIsReportedInFourItemsAndPlayGoesOn) {
    GameHarness h;
    // Start-up may have logged lines of its own. Without this, front() and lines[1] below might
    // not belong to the report.
    h.log().clearCaptured();
    // The throw comes from inside a running action, so it has to be caught by the loop that step()
    // drives and not by this test. The 0.5 s step is well past the 0.1 s delay.
    h.app().director().runningScene()->runAction(engine::delayedCall(0.1f, [&] { h.app().getObject("missing"); }));
    h.step(0.5);
    const auto& lines = h.log().captured();
    // An assertion and not an expectation, since lines[1] is read next. The trace can take several
    // lines, so the closing separator is looked for at the back and not at a fixed index.
    ASSERT_GE(lines.size(), 4u);
    const std::string dashes = "[error] " + std::string(40, '-');
    EXPECT_EQ(lines.front(), dashes);
    EXPECT_EQ(lines[1], "[error] TILVANE ERROR: MyApp:getObject() - id \"missing\" not exists\n");
    EXPECT_EQ(lines.back(), dashes);
    EXPECT_GT(lines.size(), 4u) << "a stack trace between the separators";
    EXPECT_EQ(h.errorReports(), 1);
    // The loop goes on: later actions still run.
    bool ran = false;
    // The action holds a reference to ran, so it must run before the test returns; 0.2 s covers
    // its 0.1 s delay.
    h.app().director().runningScene()->runAction(engine::delayedCall(0.1f, [&] { ran = true; }));
    h.step(0.2);
    EXPECT_TRUE(ran);
}

TEST(ShellSound, SoundOffSurvivesBackgroundForegroundAndRestart) {
    TempDir data;
    GameHarness::Config c;
    c.dataDir = data.path();
    {
        // The inner block destroys this app before the second one opens the same directory, so the
        // flag can reach the second only through what was stored.
        GameHarness first(c);
        first.ui()._isPlayingMusic = false;
        // Going to the background comes while the flag is false, so false is what the return must
        // restore, although memory says true by then.
        first.app().services().notifyBackground();
        first.ui()._isPlayingMusic = true;  // only the stored flag counts on return
        first.app().services().notifyForeground();
        EXPECT_FALSE(first.ui()._isPlayingMusic);
    }
    GameHarness second(c);
    EXPECT_FALSE(second.ui()._isPlayingMusic);
}

TEST(ShellHost, StartUpCallsTheHostOnlyOnIos) {
    const struct { Platform platform; std::vector<std::string> ops; } table[] = {
        {Platform::Android, {}},
        {Platform::Linux, {}},
        {Platform::Windows, {}},
        {Platform::IPhone, {"cacheInterstitial"}},
        {Platform::IPad, {"cacheInterstitial"}},
    };
    for (const auto& row : table) {
        GameHarness::Config c;
        c.platform = row.platform;
        GameHarness h(c);
        std::vector<std::string> ops;
        // The operation names are kept in call order; arguments play no part in the comparison.
        for (const auto& call : h.app().host().calls()) ops.push_back(call.op);
        // The promotion client may ask the iOS host for the package name after the interstitial.
        if (!ops.empty() && ops.back() == "getPackageName") ops.pop_back();
        EXPECT_EQ(ops, row.ops) << engine::platformName(row.platform);
    }
}

TEST(ShellCanvas, FixedHeightScaling) {
    // The height is fixed at 1136 and the width follows the frame's shape: width * 1136 / height.
    // For 640x960 that is 640 * 1136 / 960 = 757.333, and for 1080x1920 it is 639.
    const struct { int w, h; float canvasW; } table[] = {
        {640, 1136, 640}, {1536, 2048, 852}, {768, 1024, 852}, {640, 960, 757.333f}, {1080, 1920, 639}};
    for (const auto& row : table) {
        GameHarness::Config c;
        c.frameWidth = row.w;
        c.frameHeight = row.h;
        c.run = false;
        GameHarness h(c);
        EXPECT_NEAR(h.app().canvasSize().width, row.canvasW, 0.01) << row.w << "x" << row.h;
        EXPECT_FLOAT_EQ(h.app().canvasSize().height, 1136);
    }
}

TEST(ShellScreens, SeekNodeByNamePrefersTheDirectChild) {
    // The tree is root with the children first and direct, and deep under first. A plain
    // depth-first search would meet deep before direct, so getting direct shows that a node's own
    // children are compared before any of them is descended into.
    engine::Node root;
    root.setName("root");
    engine::Node* first = root.addChild(std::make_unique<engine::Node>());
    engine::Node* deep = first->addChild(std::make_unique<engine::Node>());
    deep->setName("x");
    engine::Node* direct = root.addChild(std::make_unique<engine::Node>());
    direct->setName("x");
    EXPECT_EQ(UIManager::seekNodeByName(&root, "x"), direct);
    EXPECT_EQ(UIManager::seekNodeByName(&root, "root"), &root);
    EXPECT_EQ(UIManager::seekNodeByName(&root, "none"), nullptr);
    EXPECT_EQ(UIManager::seekNodeByName(nullptr, "x"), nullptr);
    // Among deeper ones, the earlier child's subtree wins.
    direct->setName("y");
    // deep and later now both lie two levels down, so depth no longer decides between them.
    engine::Node* later = direct->addChild(std::make_unique<engine::Node>());
    later->setName("x");
    EXPECT_EQ(UIManager::seekNodeByName(&root, "x"), deep);
}

namespace {
// A button on the running scene wired by seekButton with a click and a long press.
struct WiredButton {
    // Declared first, so the app exists before the constructor adds nodes to it. The button
    // pointer does not own anything: the parent node does.
    GameHarness h;
    engine::Button* button = nullptr;
    int clicks = 0, longPresses = 0;
    WiredButton() {
        auto* parent = h.app().director().runningScene()->addChild(std::make_unique<engine::Node>(), 5000);
        button = parent->addChild(std::make_unique<engine::Button>());
        button->setName("probe");
        button->setSize({100, 100});
        // Anchored at its corner, the button spans 200 to 300 both ways, so the tests' touches at
        // 250, 250 land in its middle.
        button->setAnchor({0, 0});
        button->setPosition(200, 200);
        // The button is found by name under parent, so the name must be set first. Both callbacks
        // hold this, so a WiredButton must stay where it was built.
        h.ui().seekButton(parent, "probe", [this](engine::Button&) { ++clicks; }, nullptr,
                          [this](float, float) { ++longPresses; });
    }
};
} // namespace

TEST(ShellButtons, MovedTouchNeverFiresTheLongPressButStillClicks) {
    using Phase = engine::TouchEvent::Phase;
    WiredButton w;
    w.h.touch(Phase::Began, {250, 250});
    w.h.touch(Phase::Moved, {251, 251});
    // Longer than the 1.2 s hold that fires the long press further down, so the one-unit move is
    // what prevents it here, not a lack of time.
    w.h.step(1.5);
    w.h.touch(Phase::Ended, {251, 251});
    EXPECT_EQ(w.longPresses, 0);
    EXPECT_EQ(w.clicks, 1);
    // Held still for over a second: the long press fires and voids the click.
    w.h.touch(Phase::Began, {250, 250});
    w.h.step(1.2);
    w.h.touch(Phase::Ended, {250, 250});
    EXPECT_EQ(w.longPresses, 1);
    // Still the one click from the moved touch; the long hold added none.
    EXPECT_EQ(w.clicks, 1);
}

TEST(ShellButtons, ClickSoundOnlyWhileSoundIsOn) {
    WiredButton w;
    // Counted from here, as the start of the app may already have played effects.
    const auto before = w.h.app().audio().effectsPlayed().size();
    w.h.ui()._isPlayingMusic = false;
    w.h.tap({250, 250});
    EXPECT_EQ(w.h.app().audio().effectsPlayed().size(), before);
    w.h.ui()._isPlayingMusic = true;
    w.h.tap({250, 250});
    ASSERT_EQ(w.h.app().audio().effectsPlayed().size(), before + 1);
    EXPECT_EQ(w.h.app().audio().effectsPlayed().back(), "button.wav");
    // Both taps reached the click callback: the sound flag silences the effect, not the button.
    EXPECT_EQ(w.clicks, 2);
}

TEST(ShellScreens, SwitchWithAnExitAnimationHandsOverWhenItEnds) {
    GameHarness h;
    h.step(1.0);  // the menu is shown
    BaseLayer* menu = h.ui().getLayer("mainLayer");
    // The case depends on the menu having this exit animation; without it the hand-over would come
    // within the call and the checks before the step would fail for the wrong reason.
    ASSERT_TRUE(h.app().animations().has("mainLayer.json", "Animation_tanru"));
    BaseLayer* result = h.ui().replaceLayer("resultLayer");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(h.ui().currentUIName, "resultLayer") << "at once";
    EXPECT_NE(result->uiNode->getChildByTag(10), nullptr) << "init ran within the call";
    EXPECT_TRUE(menu->isVisible()) << "the leaving screen stays until its exit ends";
    EXPECT_FALSE(result->isVisible());
    h.step(0.5);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(result->isVisible());
}

TEST(ShellScreens, SwitchWithoutAnExitAnimationHandsOverWithinTheCall) {
    GameHarness h;
    h.step(1.0);
    h.ui().replaceLayer("gameLayer");
    // Lets the menu's exit finish, so that the game screen is the visible one when it is left in
    // turn.
    h.step(1.0);
    ASSERT_FALSE(h.app().animations().has("gameLayer.json", "Animation_tanru"));
    BaseLayer* game = h.ui().getLayer("gameLayer");
    // No step follows before the checks, so whatever they see happened inside this call.
    BaseLayer* menu = h.ui().replaceLayer("mainLayer");
    EXPECT_TRUE(menu->isVisible()) << "the entry began within the call";
    EXPECT_FALSE(game->isVisible());
    EXPECT_EQ(h.ui().currentUIName, "mainLayer");
}

TEST(ShellScreens, ALaterSwitchSupersedesAPendingHandOver) {
    GameHarness h;
    h.step(1.0);
    h.ui().replaceLayer("resultLayer");  // the menu's exit animation runs
    h.ui().replaceLayer("gameLayer");    // before it ends
    h.step(1.0);
    std::vector<std::string> visible;
    // Going through all the layers catches both a menu that lingers and a result screen brought up
    // by the first, superseded switch.
    for (const auto& [key, layer] : h.ui().layers())
        if (layer->isVisible()) visible.push_back(key);
    EXPECT_EQ(visible, (std::vector<std::string>{"gameLayer"}));
}

// A screen's layout file is read once: its animations come with its widgets.
TEST(ShellLayouts, AScreensLayoutIsReadOnceForWidgetsAndAnimations) {
    TempDir resources;
    // A copy, because the test deletes a layout file and must not touch the source tree.
    std::filesystem::copy(std::string(TILVANE_SOURCE_DIR) + "/res", resources.path() + "res",
                          std::filesystem::copy_options::recursive);
    GameHarness::Config c;
    c.resourceRoot = resources.path();
    GameHarness h(c);
    ASSERT_TRUE(h.ui().getLayer("resultLayer"));
    // The order is the test: the layer has been loaded, and with the file gone the animation can
    // be found only if it was kept from that load.
    std::filesystem::remove(resources.path() + "res/ui/resultLayer.json");
    EXPECT_TRUE(h.app().animations().has("resultLayer.json", "Animation_tanchu"));
    EXPECT_FALSE(h.log().contains("resultLayer.json")) << "read again";
}

TEST(ShellSettings, FileValuesEnvironmentOverridesAndBadFilesAreClearLines) {
    const std::string kFifo = "<fifo>";
    TempDir dir;
    const std::string file = dir.path() + "settings.json";
    // Each row gives the file's text, the environment and the expected outcome. A wrong type costs
    // just that value, which keeps its default, while a bad file loses all its values: the deep
    // row starts with a valid contactMail "x" and still expects an empty one.
    const struct {
        const char* what;
        std::string text;  // empty: no file
        std::map<std::string, std::string> env;
        std::string contactMail;
        bool symbols;
        const char* errorLine;  // nullptr: none
    } table[] = {
        {"no file", "", {}, "", false, nullptr},
        {"values", R"({"contactMail": "a@b.example", "colourBlindSymbols": true})", {}, "a@b.example", true, nullptr},
        {"environment wins", R"({"contactMail": "a@b.example"})", {{"TILVANE_CONTACT_MAIL", "env@b.example"}},
         "env@b.example", false, nullptr},
        {"a number where a text belongs", R"({"contactMail": 5})", {}, "", false, "\"contactMail\" in"},
        {"a text where a switch belongs", R"({"colourBlindSymbols": "yes"})", {}, "", false, "is not true or false"},
        {"not an object", "[1, 2]", {}, "", false, "is not a JSON object; its values are ignored"},
        {"broken", "{\"contactMail\": ", {}, "", false, "is not a JSON object; its values are ignored"},
        {"deep", "{\"contactMail\": \"x\", \"a\": " + std::string(100000, '[') + "}", {}, "", false,
         "nests deeper than 8 levels; its values are ignored"},
        {"a FIFO, never opened to wait on", kFifo, {}, "", false, "is not a regular file; its values are ignored"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // Clears the previous row's file, so "no file" is true and mkfifo does not fail on an
        // existing path.
        std::remove(file.c_str());
        if (row.text == kFifo) ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        else if (!row.text.empty()) std::ofstream(file) << row.text;
        engine::Log log;
        log.setEcho(false);
        log.setCapture(true);
        // Stands in for the process environment, with nullptr for an unset name. The returned text
        // belongs to the row, which outlives the load.
        const auto env = [&](const char* name) -> const char* {
            auto it = row.env.find(name);
            return it == row.env.end() ? nullptr : it->second.c_str();
        };
        const Settings s = Settings::load(file, env, log);
        EXPECT_EQ(s.contactMail, row.contactMail);
        EXPECT_EQ(s.colourBlindSymbols, row.symbols);
        int errors = 0;
        for (const std::string& line : log.captured()) errors += line.starts_with("[error]");
        // Exactly one line for each bad file, so a problem is neither passed over nor reported
        // twice.
        EXPECT_EQ(errors, row.errorLine ? 1 : 0);
        if (row.errorLine) {
            EXPECT_TRUE(log.contains(row.errorLine)) << row.errorLine;
        }
        // No row supplies a secret, so this line is expected every time. It is not an error line,
        // or the rows without an error would count one.
        EXPECT_TRUE(log.contains("Settings: no promotion signing secret: promotion off"));
    }
}
