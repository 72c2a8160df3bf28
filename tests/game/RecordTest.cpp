// Record and replay: a session run with --record writes a script that replays it to the same
// state, and the script preamble that such a recording starts with.
#include "GameHarness.h"
#include "RunTilvane.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened reads as an empty string instead of raising an error. The tests
// below lean on that: a dump that was never written compares as empty, or fails to parse as JSON.
std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// text is on disk before the next process is started.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A game past the first-launch help, played with taps, swipes, keys and a trip to the background.
const char* const kSession =
    "store firstHelp bool false\n"
    "store note string \"two words \\\" quoted\"\n"
    "wait 1\n"
    "press Icon_Start01\n"
    "wait 1.5\n"
    "tap 300 600\n"
    "wait 0.5\n"
    "down 100 900\nmove 200 900\nmove 320 900\nup 320 900\n"
    "wait 0.7\n"
    "down 300 900\nmove 300 700\nup 300 700\n"
    "wait 1.9\n"
    "tap 530 500\n"
    "wait 1.3\n"
    "key left\nwait 0.25\nkey right repeat\n"
    "wait 0.8\n"
    "background\nwait 0.5\nforeground\n"
    "wait 4.5\n";

} // namespace

TEST(Record, ARecordedSessionReplaysToAnIdenticalState) {
    // The second round passes no seed, so the replay can only match if the recording names the
    // seed that the run picked for itself.
    for (const char* seed : {"--seed 42 ", ""}) {
        TempDir dir;
        const std::string d = dir.path();
        // The dump comes after the last wait, so played.json holds the state at the very end of
        // the session.
        write(d + "play.txt", std::string(kSession) + "dump " + d + "played.json\n");
        const TilvaneRun rec = runTilvane("--headless " + std::string(seed) + "--date 2026-03-14T09:26:53 --data-dir " + d +
                                "a --script " + d + "play.txt --record " + d + "rec.txt");
        ASSERT_EQ(rec.code, 0) << rec.output;
        const std::string recorded = read(d + "rec.txt");
        EXPECT_NE(recorded.find("option --seed "), std::string::npos) << "a recording always names its seed";
        // An empty string's first character is the terminator, so this holds only in the round
        // with the fixed seed, where the number is known.
        if (*seed) {
            EXPECT_NE(recorded.find("option --seed 42\n"), std::string::npos);
        }
        // No device was given on the command line, so its line shows that the recording also
        // spells out settings the caller left alone.
        for (const char* line : {"option --date 2026-03-14T09:26:53\n", "option --device 640x1136\n",
                                 "store firstHelp bool false\n", "key right repeat\n", "background\n"})
            EXPECT_NE(recorded.find(line), std::string::npos) << line << "in:\n" << recorded;
        EXPECT_EQ(recorded.find("press"), std::string::npos) << "a press is recorded as the touches it made";

        // The replay, in a fresh data dir, with nothing but the recording.
        write(d + "rec.txt", recorded + "dump " + d + "replayed.json\n");
        // Neither seed nor date is passed here; both have to come from the option lines. The data
        // folder ends in b and not a, so nothing saved by the first run can help the replay along.
        const TilvaneRun rep = runTilvane("--headless --data-dir " + d + "b --script " + d + "rec.txt");
        ASSERT_EQ(rep.code, 0) << rep.output;
        // With the third argument false, bad or empty text gives a discarded value instead of an
        // exception, which the assertion below turns into a plain failure.
        const auto played = nlohmann::json::parse(read(d + "played.json"), nullptr, false);
        const auto replayed = nlohmann::json::parse(read(d + "replayed.json"), nullptr, false);
        ASSERT_FALSE(played.is_discarded() || replayed.is_discarded());
        ASSERT_TRUE(played["board"].is_object()) << "the session reached the game";
        // The script holds "two words \" quoted" as a JSON string, so the stored value keeps the
        // inner quote mark and loses the backslash and the outer quotes.
        EXPECT_EQ(played["store"]["note"], "two words \" quoted");
        EXPECT_EQ(played, replayed) << "board, score, store, sounds and screens all replay";

        // The same time without the inputs after the start ends elsewhere: the inputs played.
        if (!*seed) continue;
        // Only the fixed seed gets here. With seeds picked per run, two boards could differ for
        // that reason alone and the comparison would prove nothing.
        std::istringstream lines(kSession);
        std::string idle;
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("wait") || line.starts_with("store") || line.starts_with("press")) idle += line + "\n";
        // The idle script keeps every wait, 12.95 in total, and the press that starts the game.
        // Touches, keys and the trip to the background are dropped.
        write(d + "idle.txt", idle + "dump " + d + "idle.json\n");
        ASSERT_EQ(runTilvane("--headless " + std::string(seed) + "--date 2026-03-14T09:26:53 --data-dir " +
                          d + "c --script " + d + "idle.txt").code, 0);
        const auto idleDump = nlohmann::json::parse(read(d + "idle.json"), nullptr, false);
        EXPECT_NE(played["board"]["cells"], idleDump["board"]["cells"]);
    }
}

TEST(Record, PreambleLinesAreCheckedBeforeAnythingRuns) {
    // Each message starts with the number of the offending script line. Only the first row has a
    // good line ahead of the bad one, so it expects 2 where the others expect 1.
    const struct { const char* script; const char* message; } table[] = {
        {"wait 1\noption --seed 3\n", ":2: option is only valid before every other command"},
        {"option --seed x\n", ":1: --seed needs a whole number"},
        {"option --script other.txt\n", ":1: option cannot set --script"},
        {"store k float 1\n", ":1: store needs the type bool, int or string"},
        {"store k bool yes\n", ":1: store bool needs true or false"},
        {"store k int 1.5\n", ":1: store int needs a whole number"},
        {"store k string bare\n", ":1: store string needs a JSON string"},
        {"key jump\n", ":1: key needs left, right"},
    };
    TempDir dir;
    for (const auto& row : table) {
        write(dir.path() + "s.txt", std::string(row.script) + "dump " + dir.path() + "x.json\n");
        const TilvaneRun r = runTilvane("--headless --data-dir " + dir.path() + "d --script " + dir.path() + "s.txt");
        EXPECT_EQ(r.code, 2) << row.script;
        EXPECT_NE(r.output.find(row.message), std::string::npos) << row.script << ": " << r.output;
    }
    // One check after the loop covers all rows, since each of them would dump to this same file.
    EXPECT_TRUE(read(dir.path() + "x.json").empty()) << "no command ran";
}

// The script itself is valid, so the exit code can only come from the recording path, whose parent
// folders were not created.
TEST(Record, AnUnwritableRecordingIsAClearError) {
    TempDir dir;
    write(dir.path() + "s.txt", "wait 0.1\n");
    const TilvaneRun r = runTilvane("--headless --data-dir " + dir.path() + "d --script " + dir.path() + "s.txt --record " +
                          dir.path() + "no/such/dir/rec.txt");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("Recorder: cannot write"), std::string::npos) << r.output;
}
