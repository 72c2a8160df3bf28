// The tilvane executable run as a user or a script would run it.
#include "GameHarness.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <fstream>
#include <sys/wait.h>

namespace {

struct CliRun {
    int code = -1;
    std::string output;
};

CliRun tilvane(const std::string& args) {
    CliRun r;
    const std::string cmd = std::string(TILVANE_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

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
    };
    for (const auto& row : table) {
        const CliRun r = tilvane(row.args);
        EXPECT_EQ(r.code, 2) << row.args;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << row.args << ": " << r.output;
    }
    const CliRun help = tilvane("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
}

TEST(Cli, BadScriptLineNamesItsNumberAndNothingRuns) {
    TempDir dir;
    const std::string script = dir.path() + "bad.txt";
    write(script, "wait 1\nshot " + dir.path() + "a.png\ntap 10\n");
    const CliRun r = tilvane("--headless --data-dir " + dir.path() + "data --script " + script);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:3: tap takes 2 argument(s)"), std::string::npos) << r.output;
    std::ifstream shot(dir.path() + "a.png");
    EXPECT_FALSE(shot.good()) << "no command may run";
}

TEST(Cli, HeadlessScriptShowsTheMainMenuAndTakesAShot) {
    TempDir dir;
    const std::string script = dir.path() + "menu.txt";
    write(script, "wait 1.5\nshot " + dir.path() + "menu.png\ndump " + dir.path() + "state.json\n");
    const CliRun r = tilvane("--headless --device 640x1136 --data-dir " + dir.path() + "data --script " + script);
    ASSERT_EQ(r.code, 0) << r.output;
    auto img = engine::Image::load(dir.path() + "menu.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), 640);
    EXPECT_EQ(img->height(), 1136);
    // Not blank: many distinct colours over a coarse grid.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 1136; y += 16)
        for (int x = 0; x < 640; x += 16) colours.insert(img->pixelRGBA(x, y));
    EXPECT_GT(colours.size(), 8u);
    std::ifstream in(dir.path() + "state.json");
    const auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["screen"], "mainLayer");
    EXPECT_EQ(state["visible"], nlohmann::json::array({"mainLayer"}));
}
