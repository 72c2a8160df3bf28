/*
 * Checks how engine::Files turns a name into a full path, tells files from folders, and writes,
 * reads and removes whole files. For each test the fixture builds a small tree in a fresh
 * temporary directory, with same.txt in two folders holding different text, so that search order
 * shows in the result. Expected paths are built as plain strings, so a lookup must return the
 * exact text and not merely reach the right file.
 */
#include "engine/platform/Files.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using engine::Files;
using testutil::TempDir;
using testutil::writeText;
namespace fs = std::filesystem;

struct PlatformFiles : ::testing::Test {
    PlatformFiles() {
        for (const char* d : {"res/a", "res/b", "abs"}) fs::create_directories(dir.file(d));
        writeText(dir.file("res/a/same.txt"), "a");
        writeText(dir.file("res/b/same.txt"), "b");
        writeText(dir.file("res/b/only-b.txt"), "b");
        writeText(dir.file("abs/only-abs.txt"), "abs");
    }
    // Declared before files, whose initialiser calls dir.file(). Both are built before the
    // constructor body creates the tree, so files starts out with no res folder on disk.
    TempDir dir;
    Files files{dir.file("res"), dir.file("data")};
};

TEST_F(PlatformFiles, SearchPathsInOrder) {
    files.addSearchPath("a");
    files.addSearchPath("b");
    files.addSearchPath(dir.file("abs"));  // absolute: not under the resource root
    EXPECT_EQ(files.fullPath("same.txt"), dir.file("res/a/same.txt"));
    EXPECT_EQ(files.fullPath("only-b.txt"), dir.file("res/b/only-b.txt"));
    EXPECT_EQ(files.fullPath("only-abs.txt"), dir.file("abs/only-abs.txt"));
    EXPECT_EQ(files.fullPath("missing.txt"), std::nullopt);
    EXPECT_EQ(files.fullPath(""), std::nullopt);

    Files reversed(dir.file("res"), dir.file("data"));
    // The trailing slash must not be doubled: "b/" gives res/b/same.txt.
    reversed.addSearchPath("b/");
    reversed.addSearchPath("a");
    EXPECT_EQ(reversed.fullPath("same.txt"), dir.file("res/b/same.txt"));
}

TEST_F(PlatformFiles, AbsoluteNamesAndExists) {
    EXPECT_EQ(files.fullPath(dir.file("abs/only-abs.txt")), dir.file("abs/only-abs.txt"));
    EXPECT_EQ(files.fullPath(dir.file("abs/missing.txt")), std::nullopt);
    EXPECT_TRUE(files.exists(dir.file("res/a/same.txt")));
    EXPECT_FALSE(files.exists(dir.file("res/a")));  // a directory is not a file
    EXPECT_FALSE(files.exists(dir.file("res/a/missing.txt")));
}

TEST_F(PlatformFiles, WriteAndReadWholeFiles) {
    EXPECT_EQ(files.writableDir(), dir.file("data") + "/");
    EXPECT_TRUE(fs::is_directory(files.writableDir()));

    const std::string p = files.writableDir() + "blob.bin";
    // The length is explicit because the first byte is NUL, where a C string would end.
    const std::string bytes("\x00\x01 binary \xff\n", 12);
    ASSERT_TRUE(files.writeFile(p, bytes));
    EXPECT_EQ(files.readFile(p), bytes);
    ASSERT_TRUE(files.writeFile(p, "short"));  // replaces, never appends
    EXPECT_EQ(files.readFile(p), "short");
    EXPECT_FALSE(fs::exists(p + ".tmp"));

    EXPECT_EQ(files.readFile(files.writableDir() + "missing"), std::nullopt);
    // Missing parent folders make the write fail; they are not created.
    EXPECT_FALSE(files.writeFile(dir.file("no/such/dir/f.txt"), "x"));
    EXPECT_TRUE(files.removeFile(p));
    EXPECT_FALSE(files.exists(p));
}

} // namespace
