// The tilvane executable run as a user or a script would run it.
#include "GameHarness.h"
#include "RunTilvane.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <fstream>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a tilvane process started on the next line reads the whole text.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

} // namespace

TEST(Cli, BadOptionsAreClearErrors) {
    const struct { const char* args; const char* message; } table[] = {
        {"--bogus", "unknown option --bogus"},
        {"--device 640", "--device needs WxH"},
        {"--platform palm", "--platform needs"},
        {"--lang fr", "--lang needs en or zh"},
        {"--date 2026-02-30T10:00:00", "--date needs"},
        {"--seed", "--seed needs a value"},
        {"--headless", "--headless needs --script"},
        {"--resources /nonexistent", "--resources needs the folder that holds res/ui, not /nonexistent"},
    };
    // The message is matched as a substring, which leaves the program free to print more around
    // it. The checks are EXPECTs, so one failing row does not hide the rows after it.
    for (const auto& row : table) {
        const TilvaneRun r = runTilvane(row.args);
        EXPECT_EQ(r.code, 2) << row.args;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << row.args << ": " << r.output;
    }
    const TilvaneRun help = runTilvane("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
}

TEST(Cli, BadScriptLineNamesItsNumberAndNothingRuns) {
    TempDir dir;
    const std::string script = dir.path() + "bad.txt";
    write(script, "wait 1\nshot " + dir.path() + "a.png\ntap 10\n");
    const TilvaneRun r = runTilvane("--headless --data-dir " + dir.path() + "data --script " + script);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:3: tap takes 2 argument(s)"), std::string::npos) << r.output;
    std::ifstream shot(dir.path() + "a.png");
    EXPECT_FALSE(shot.good()) << "no command may run";
}

TEST(Cli, HeadlessScriptShowsTheMainMenuAndTakesAShot) {
    TempDir dir;
    const std::string script = dir.path() + "menu.txt";
    write(script, "wait 1.5\nshot " + dir.path() + "menu.png\ndump " + dir.path() + "state.json\n");
    // A resource folder from the environment that holds none is one error line; the game's own
    // resources are found all the same.
    const TilvaneRun r = runTilvane("--headless --device 640x1136 --data-dir " + dir.path() + "data --script " + script,
                                    "TILVANE_RESOURCES=" + dir.path() + "nowhere");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("TILVANE_RESOURCES names no folder that holds res/ui"), std::string::npos) << r.output;
    auto img = engine::Image::load(dir.path() + "menu.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), 640);
    EXPECT_EQ(img->height(), 1136);
    // Not blank: many distinct colours over a coarse grid.
    std::set<std::uint32_t> colours;
    // Sampling each 16th pixel gives 71 rows of 40, 2840 samples, which is cheap and still touches
    // the whole picture.
    for (int y = 0; y < 1136; y += 16)
        for (int x = 0; x < 640; x += 16) colours.insert(img->pixelRGBA(x, y));
    EXPECT_GT(colours.size(), 8u);
    std::ifstream in(dir.path() + "state.json");
    // With exceptions turned off, a missing or broken dump gives a discarded value, which the next
    // line turns into a test failure.
    const auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["screen"], "mainLayer");
    EXPECT_EQ(state["visible"], nlohmann::json::array({"mainLayer"}));
}

TEST(Cli, HeadlessRunAgainstTheLocalPromotionServerShowsAndDismissesTheOverlay) {
    TempDir dir;
    // The server prints its port on its first line; it runs until the test stops it.
    ASSERT_EQ(std::system((std::string(PROMO_SERVER_EXE) + " --port 0 --secret e2e-secret > " + dir.path() +
                           "server.txt 2>&1 & echo $! > " + dir.path() + "server.pid").c_str()), 0);
    std::string first;
    // Up to 200 tries of 20 ms give the server about 4 s. The file is reopened on each pass, and
    // an empty one leaves the line empty, so the loop goes on.
    for (int i = 0; i < 200 && first.find("listening on") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(dir.path() + "server.txt");
        std::getline(in, first);
    }
    int pid = 0;
    std::ifstream(dir.path() + "server.pid") >> pid;
    // The destructor also runs when an ASSERT leaves the test early, so the server does not
    // outlive it. A pid of 0 means none was read; passing 0 to kill would signal the test's own
    // process group.
    struct Stop {
        int pid;
        ~Stop() { if (pid > 0) kill(pid, SIGTERM); }
    } stop{pid};
    const auto colon = first.rfind(':');
    ASSERT_NE(colon, std::string::npos) << first;
    // Takes the digits after the last colon: a line ending in ":40123" gives "40123". When nothing
    // follows the digits, the search returns npos and substr stops at the end of the line.
    const std::string port = first.substr(colon + 1, first.find_first_not_of("0123456789", colon + 1) - colon - 1);

    write(dir.path() + "settings.json", "{\"promoPrimary\": \"http://127.0.0.1:" + port +
                                            "/morvessa/Network.php\", \"promoSecret\": \"e2e-secret\"}");
    write(dir.path() + "quiet.txt", "wait 0.5\n");
    write(dir.path() + "promo.txt", "wait 3\nshot " + dir.path() + "overlay.png\ndump " + dir.path() + "shown.json\n"
                                    "press promoNo\nwait 1\ndump " + dir.path() + "gone.json\n");
    // Both runs share one data folder, since the second run counts as a later launch only through
    // what the first one stored there.
    const std::string common = "--headless --data-dir " + dir.path() + "data --settings " + dir.path() + "settings.json ";
    // The first launch after installation sends no request; the second shows the overlay.
    ASSERT_EQ(runTilvane(common + "--script " + dir.path() + "quiet.txt").code, 0);
    // The variable is set in the test process and inherited by the tilvane process started next.
    setenv("NO_PROXY", "*", 1);  // loopback only, whatever proxy the environment names
    const TilvaneRun r = runTilvane(common + "--script " + dir.path() + "promo.txt");
    ASSERT_EQ(r.code, 0) << r.output;

    auto readJson = [&](const std::string& f) {
        std::ifstream in(dir.path() + f);
        return nlohmann::json::parse(in, nullptr, false);
    };
    const auto shown = readJson("shown.json");
    const auto gone = readJson("gone.json");
    ASSERT_FALSE(shown.is_discarded());
    ASSERT_FALSE(gone.is_discarded());
    EXPECT_TRUE(shown["overlay"].get<bool>()) << r.output;
    EXPECT_TRUE(shown["timersPaused"].get<bool>());
    EXPECT_FALSE(gone["overlay"].get<bool>());
    std::vector<std::string> ops;
    // The second dump lists the host calls in order, so it shows both halves: hideAds somewhere in
    // the run, and showAds as the last call once promoNo has closed the overlay.
    for (const auto& c : gone["host"]) ops.push_back(c["op"]);
    EXPECT_NE(std::find(ops.begin(), ops.end(), "hideAds"), ops.end());
    EXPECT_EQ(ops.back(), "showAds");
    auto shot = engine::Image::load(dir.path() + "overlay.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 640);
}
