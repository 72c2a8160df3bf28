// The share picture written at a new best: replaced whole or not at all, and a failure is a
// line in the game's log.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void newBest(FlowGame& g) {
    g.h.app().store().setInt("score", 10);
    g.game->_score = 20;
    g.game->onOver();
}

// A second name on the old picture's file shows whether it was written over in place.
TEST(SharePicture, ANewPictureReplacesTheOldOneWholeAndLeavesItsFileAlone) {
    FlowGame g;
    const std::string path = g.h.app().files().writableDir() + "share.jpg";
    const std::string old = std::string(3000, 'o');
    std::ofstream(path, std::ios::binary) << old;
    std::filesystem::create_hard_link(path, path + ".old");
    newBest(g);
    EXPECT_EQ(readBytes(path + ".old"), old) << "the old file was written over in place";
    EXPECT_EQ(readBytes(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (const auto& entry : std::filesystem::directory_iterator(g.h.app().files().writableDir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "share.jpg.old" || !name.starts_with("share.jpg.")) << "a temporary file is left: " << name;
    }
}

TEST(SharePicture, AFailedWriteIsALineInTheGameLog) {
    FlowGame g;
    const std::string path = g.h.app().files().writableDir() + "share.jpg";
    std::filesystem::create_directory(path);  // nothing can be written under that name
    newBest(g);
    EXPECT_TRUE(g.h.log().contains("[error] FightLy:screen cannot write " + path));
}

} // namespace
