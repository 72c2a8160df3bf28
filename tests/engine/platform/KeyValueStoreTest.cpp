#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <filesystem>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using engine::KeyValueStore;
using testutil::readText;
using testutil::TempDir;
using testutil::writeText;
namespace fs = std::filesystem;

struct PlatformStore : ::testing::Test {
    PlatformStore() {
        log.setEcho(false);
        log.setCapture(true);
    }
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (const auto& l : log.captured()) n += l.starts_with("[error]");
        return n;
    }
    TempDir dir;
    std::string path = dir.file("store.json");
    engine::Log log;
};

TEST_F(PlatformStore, KeepsEachTypeAcrossReopen) {
    const std::string text = "quote \" back\\slash\nnew line, \xe4\xb8\xad\xe6\x96\x87, \x01";
    {
        KeyValueStore s(path, log);
        s.setBool("on", true);
        s.setBool("off", false);
        s.setInt("min", std::numeric_limits<std::int64_t>::min());
        s.setInt("max", std::numeric_limits<std::int64_t>::max());
        s.setInt("zero", 0);
        s.setString("text", text);
        s.setString("empty", "");
    }
    KeyValueStore s(path, log);
    EXPECT_TRUE(s.getBool("on", false));
    EXPECT_FALSE(s.getBool("off", true));
    EXPECT_EQ(s.getInt("min", 1), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(s.getInt("max", 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(s.getInt("zero", 1), 0);
    EXPECT_EQ(s.getString("text", "d"), text);
    EXPECT_EQ(s.getString("empty", "d"), "");
    EXPECT_EQ(s.all().size(), 7u);
    EXPECT_EQ(errorLines(), 0u);

    // The file is one JSON object whose values keep their JSON types.
    const auto doc = nlohmann::json::parse(readText(path));
    ASSERT_TRUE(doc.is_object());
    EXPECT_TRUE(doc["on"].is_boolean());
    EXPECT_TRUE(doc["max"].is_number_integer());
    EXPECT_TRUE(doc["min"].is_number_integer());
    EXPECT_TRUE(doc["text"].is_string());
}

TEST_F(PlatformStore, AnswersDefaultsWithoutAFile) {
    KeyValueStore s(path, log);
    EXPECT_TRUE(s.getBool("k", true));
    EXPECT_FALSE(s.getBool("k", false));
    EXPECT_EQ(s.getInt("k", -5), -5);
    EXPECT_EQ(s.getString("k", "def"), "def");
    EXPECT_TRUE(s.all().empty());
    EXPECT_FALSE(fs::exists(path));  // reading writes nothing
    EXPECT_TRUE(log.captured().empty());
}

TEST_F(PlatformStore, TypeMismatchAnswersDefaultAndWriteReplaces) {
    {
        KeyValueStore s(path, log);
        s.setInt("k", 1);
        EXPECT_TRUE(s.getBool("k", true));
        EXPECT_FALSE(s.getBool("k", false));
        EXPECT_EQ(s.getString("k", "d"), "d");
        s.setBool("flag", true);
        EXPECT_EQ(s.getInt("flag", 7), 7);  // a bool is not an integer
        s.setString("k", "now a string");
    }
    KeyValueStore s(path, log);
    EXPECT_EQ(s.getInt("k", 7), 7);
    EXPECT_EQ(s.getString("k", "d"), "now a string");
    EXPECT_TRUE(s.getBool("flag", false));
    EXPECT_EQ(s.all().size(), 2u);
}

TEST_F(PlatformStore, LoadsCorruptFilesAsDefaultsAndKeepsThemAside) {
    const std::string deep(200000, '[');
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "this is not json"},
        {"binary", std::string("\x00\xff\xfe{", 4)},
        {"empty file", ""},
        {"truncated", R"({"score": 120, "name": "ab)"},
        {"trailing garbage", R"({"score": 1} x)"},
        {"array at top", R"([1, 2, 3])"},
        {"string at top", R"("just a string")"},
        {"larger than the cap", "{\"s\": \"" + std::string(KeyValueStore::kMaxFileBytes, 'x') + "\"}"},
        {"deep nesting at top", deep},
        {"deep nesting in a value", "{\"a\":" + deep + std::string(deep.size(), ']') + "}"},
        {"invalid utf-8 in a string", "{\"s\": \"\xc3\x28\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string p = d.file("store.json");
        writeText(p, c.text);
        log.clearCaptured();

        std::map<std::string, KeyValueStore::Value> out{{"kept", true}};
        EXPECT_FALSE(KeyValueStore::parse(c.text, out));
        EXPECT_EQ(out.size(), 1u);  // a refused text leaves the output alone

        {
            KeyValueStore s(p, log);
            EXPECT_TRUE(s.all().empty());
            EXPECT_EQ(s.getInt("score", 42), 42);
            EXPECT_FALSE(fs::exists(p));
            ASSERT_TRUE(fs::exists(p + ".corrupt"));
            EXPECT_EQ(readText(p + ".corrupt"), c.text);
            ASSERT_EQ(errorLines(), 1u);
            EXPECT_TRUE(log.contains(p));

            // The next write starts a fresh file and leaves the kept one alone.
            s.setInt("score", 3);
            EXPECT_EQ(readText(p + ".corrupt"), c.text);
        }
        KeyValueStore again(p, log);
        EXPECT_EQ(again.getInt("score", 0), 3);
        EXPECT_EQ(errorLines(), 1u);
    }
}

// One value of another type costs that value alone, with one line; the rest of the file stays.
TEST_F(PlatformStore, DropsAValueOfAnotherTypeAlone) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"float", "1.5"},   {"exponent", "1e3"}, {"integer past 64 bits", "9223372036854775808"},
        {"null", "null"},   {"array", "[1]"},    {"object", R"({"a": 1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string p = d.file("store.json");
        writeText(p, std::string(R"({"score": 900, "firstPush": false, "bad": )") + c.value + "}");
        log.clearCaptured();
        KeyValueStore s(p, log);
        EXPECT_EQ(s.getInt("score", 0), 900);
        EXPECT_FALSE(s.getBool("firstPush", true));
        EXPECT_EQ(s.all().size(), 2u);
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_TRUE(log.contains("\"bad\""));
        EXPECT_FALSE(fs::exists(p + ".corrupt"));
    }
}

// A store file that is there but cannot be read is never written over: play goes on in
// memory with one line, and opening it never blocks.
TEST_F(PlatformStore, UnreadableStoreIsNeverWrittenOver) {
    const std::string best = R"({"score": 900})";
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const std::string p = d.file("store.json");
        c.make(p);
        const auto type = fs::status(p).type();
        log.clearCaptured();
        KeyValueStore s(p, log);
        EXPECT_FALSE(s.persists());
        s.setInt("score", 354);
        EXPECT_EQ(s.getInt("score", 0), 354) << "play goes on in memory";
        EXPECT_EQ(errorLines(), 1u);
        EXPECT_EQ(fs::status(p).type(), type);
    }
}

TEST_F(PlatformStore, StoreWithoutReadPermissionIsNeverWrittenOver) {
    const std::string best = R"({"score": 900})";
    fs::permissions(dir.path(), fs::perms::all);
    writeText(path, best);
    fs::permissions(path, fs::perms::none);
    // Root reads every file: the store runs in a child that is an ordinary user.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        engine::Log quiet;
        quiet.setEcho(false);
        KeyValueStore s(path, quiet);
        s.setInt("score", 354);
        ::_exit(s.persists() || s.getInt("score", 0) != 354 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's store wrote or lost its value";
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(readText(path), best);
}

// While one store holds the file, a second one (another process, or another open) only reads
// nothing and writes nothing; once the first is gone the file is free again.
TEST_F(PlatformStore, OneStorePerFileAtATime) {
    auto first = std::make_unique<KeyValueStore>(path, log);
    first->setInt("score", 900);
    {
        KeyValueStore second(path, log);
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_FALSE(second.persists());
        second.setInt("score", 354);
        EXPECT_TRUE(log.contains("in use by another process"));
    }
    first.reset();
    KeyValueStore again(path, log);
    EXPECT_FALSE(again.heldElsewhere());
    EXPECT_EQ(again.getInt("score", 0), 900);
}

TEST(PlatformStoreParse, AcceptsScalarsOfEachType) {
    std::map<std::string, KeyValueStore::Value> out;
    ASSERT_TRUE(KeyValueStore::parse(
        R"({"b": false, "i": -12, "u": 9223372036854775807, "s": "\u4e2d", "b": true})", out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out["b"], KeyValueStore::Value(true));  // a repeated key: the last one counts
    EXPECT_EQ(out["i"], KeyValueStore::Value(std::int64_t{-12}));
    EXPECT_EQ(out["u"], KeyValueStore::Value(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(out["s"], KeyValueStore::Value(std::string("\xe4\xb8\xad")));
    ASSERT_TRUE(KeyValueStore::parse(" {} \n", out));
    EXPECT_TRUE(out.empty());
}

// A writer killed at any moment leaves a file that loads whole: the old values or the new.
TEST_F(PlatformStore, SurvivesAWriterKilledMidWrite) {
    // Large values make each write long, so a kill often lands inside one.
    const auto payload = [](std::int64_t i) { return std::string(64 * 1024, 'x') + ":" + std::to_string(i); };
    {
        KeyValueStore s(path, log);
        s.setInt("n", 0);
        s.setString("s", payload(0));
    }
    std::int64_t last = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            engine::Log quiet;
            quiet.setEcho(false);
            KeyValueStore s(path, quiet);
            std::int64_t i = s.getInt("n", -1000);
            s.setString("s", payload(i));  // a kill between the two sets left the older payload
            // Ready once one whole round of writes is on disk, however slow the disk is.
            s.setInt("n", ++i);
            s.setString("s", payload(i));
            if (::write(ready[1], "r", 1) != 1) ::_exit(2);
            for (;;) {
                ++i;
                s.setInt("n", i);
                s.setString("s", payload(i));
            }
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + round % 6));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        log.clearCaptured();
        KeyValueStore s(path, log);
        EXPECT_FALSE(fs::exists(path + ".corrupt"));
        EXPECT_EQ(errorLines(), 0u);
        const std::int64_t n = s.getInt("n", -1);
        EXPECT_GE(n, last);
        // Each set writes the whole file, so "s" is the payload of n or of n - 1.
        const std::string str = s.getString("s", "");
        EXPECT_TRUE(str == payload(n) || str == payload(n - 1)) << "n=" << n;
        last = n;
    }
    EXPECT_GT(last, 0);  // the writers did write
    // What the killed writers left half-written is cleared by the next store that holds the file.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "store.json" || name == "store.json.lock") << "left behind: " << name;
    }
}

} // namespace
