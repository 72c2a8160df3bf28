// Every failure of a run is a clear message and a non-zero exit, and two launches on one
// data folder never lose what either stored.
#include "GameHarness.h"
#include "RunTilvane.h"

#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sstream>

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// launch reads it; an existing file is replaced.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The table expects code 2 when the script cannot be read at all, and code 1 when a command or the
// log fails in a run whose script was accepted.
TEST(CliFailure, EveryFailureOfARunIsAMessageAndANonZeroExit) {
    TempDir dir;
    const std::string d = dir.path();
    write(d + "wait.txt", "wait 0.1\n");
    // /dev/full opens normally and fails only when written to, so this row needs the write itself
    // to be checked, not just the open.
    write(d + "dump.txt", "wait 0.1\ndump /dev/full\n");
    write(d + "press.txt", "wait 0.1\npress noSuchWidget\n");
    // 5 MiB of filler, one more than the 4 MiB a script may have.
    write(d + "large.txt", std::string(5u << 20, '#'));
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the run
    // instead of failing it.
    ASSERT_EQ(::mkfifo((d + "fifo.txt").c_str(), 0644), 0);
    const struct {
        std::string args;
        int code;
        std::string message;
    } table[] = {
        {"--script " + d + "dump.txt", 1, "script line 2: cannot write /dev/full"},
        {"--script " + d + "press.txt", 1, "script line 2: no widget named noSuchWidget"},
        {"--log /dev/full --script " + d + "wait.txt", 1, "writing the log file /dev/full failed"},
        {"--script " + d, 2, "cannot read script " + d + ": not a regular file"},
        {"--script /dev/zero", 2, "cannot read script /dev/zero: not a regular file"},
        {"--script " + d + "fifo.txt", 2, "fifo.txt: not a regular file"},
        {"--script " + d + "large.txt", 2, "too large (a script has at most 4 MiB)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.args);
        const TilvaneRun r = runTilvane("--headless --data-dir " + d + "data " + row.args);
        EXPECT_EQ(r.code, row.code) << r.output;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << r.output;
    }
}

// Pairs of launches at once on one data folder: the one that got the folder plays and keeps
// everything it stored, the other says so and stores nothing; no value is ever lost and the
// file always reads whole.
TEST(CliFailure, TwoLaunchesOnOneDataFolderLoseNothing) {
    TempDir dir;
    const std::string data = dir.path() + "data/";
    const std::string store = data + "store.json";
    std::filesystem::create_directories(data);
    // Neither script touches these two keys, so their values must survive all the launches.
    write(store, R"({"score": 900, "firstPush": false})");
    int refused = 0;
    for (int pair = 0; pair < 12; ++pair) {
        SCOPED_TRACE(pair);
        // The names are new for each pair (a0 and b0, then a1 and b1), so a key found in the store
        // cannot come from an earlier pair.
        const std::string a = "a" + std::to_string(pair), b = "b" + std::to_string(pair);
        write(dir.path() + a, "store " + a + " bool true\nwait 0.2\n");
        write(dir.path() + b, "store " + b + " bool true\nwait 0.2\n");
        const std::string common = std::string(TILVANE_EXE) + " --headless --data-dir " + data + " --script " + dir.path();
        // popen returns without waiting, so both launches run at once; 2>&1 is needed because the
        // pipe carries only standard output.
        FILE* pa = popen((common + a + " 2>&1").c_str(), "r");
        FILE* pb = popen((common + b + " 2>&1").c_str(), "r");
        ASSERT_TRUE(pa && pb);
        // Reads to the end of the output before pclose waits for the exit. A launch killed by a
        // signal gives -1, which matches neither accepted code.
        auto finish = [](FILE* p, std::string& out) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            const int status = pclose(p);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        std::string outA, outB;
        const int codeA = finish(pa, outA), codeB = finish(pb, outB);

        std::map<std::string, engine::KeyValueStore::Value> values;
        ASSERT_TRUE(engine::KeyValueStore::parse(readText(store), values)) << readText(store);
        EXPECT_EQ(values["score"], engine::KeyValueStore::Value(std::int64_t{900}));
        EXPECT_EQ(values["firstPush"], engine::KeyValueStore::Value(false));
        // Both launches may succeed if they happened not to overlap.
        for (const auto& [name, code, out] : {std::tuple{a, codeA, outA}, std::tuple{b, codeB, outB}}) {
            if (code == 0) {
                EXPECT_EQ(values[name], engine::KeyValueStore::Value(true)) << name << " stored it";
            } else {
                EXPECT_EQ(code, 2) << out;
                EXPECT_NE(out.find("another Tilvane is running on the data folder"), std::string::npos) << out;
                EXPECT_FALSE(values.contains(name));
                ++refused;
            }
        }
    }
    // Without at least one refusal in the 12 pairs, the test would pass without having tried a
    // shared folder.
    EXPECT_GT(refused, 0) << "the launches did overlap";
}

} // namespace
