// Where the game finds its resources: the option, the environment, an installed tree beside
// the executable's folder (whole, as its list says) and the build's folders.
#include "GameHarness.h"
#include "RunTilvane.h"

#include "app/ResourceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, since opening a stream does not. An existing file is
// overwritten, which lets a test replace the resource list.
void touch(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// An installed tree: PREFIX/bin for the executable, PREFIX/share/tilvane with two listed files.
struct InstalledTree {
    // Must stay the first member: members are initialised in declaration order, and prefix is
    // built from this path, as share is from prefix.
    TempDir temp;
    fs::path prefix = temp.path() + "prefix";
    fs::path share = prefix / "share" / "tilvane";

    // The list names exactly the two files written here, by paths relative to share, so the tree
    // starts out whole.
    InstalledTree() {
        fs::create_directories(prefix / "bin");
        touch(share / "res" / "ui" / "mainLayer.json");
        touch(share / "res" / "sound" / "button.wav");
        touch(share / kResourceList, "res/ui/mainLayer.json\nres/sound/button.wav\n");
    }
    // Sets only the executable's folder and the relative way from there to the tree. Option,
    // environment and build folders keep their defaults, so a test adds just the ones it is about.
    ResourcePlaces places() const {
        ResourcePlaces p;
        p.exeDir = (prefix / "bin").string() + "/";
        p.installedFromBin = "../share/tilvane";
        return p;
    }
    // Works the places out anew at each call, so a test can change prefix or delete files and
    // simply search again.
    ResourceSearch find() const {
        engine::Log log;
        log.setEcho(false);
        return findResources(places(), log);
    }
};

} // namespace

TEST(ResourceRoot, AWholeInstalledTreeServesAndAMovedOneToo) {
    InstalledTree tree;
    // The search starts from bin/../share/tilvane, yet the root must equal the plain path, so the
    // detour through bin has to be gone from the result.
    EXPECT_EQ(tree.find().root, tree.share.string());
    const fs::path moved = tree.temp.path() + "elsewhere";
    fs::rename(tree.prefix, moved);
    // Both fields need the new location: places() reads prefix, while share was computed once and
    // does not follow it.
    tree.prefix = moved;
    tree.share = moved / "share" / "tilvane";
    const ResourceSearch found = tree.find();
    EXPECT_EQ(found.root, tree.share.string()) << found.error;
}

TEST(ResourceRoot, AMissingOrPartialTreeIsOneErrorNamingWhereItLooked) {
    // The paths to remove are relative to share, and an empty one stands for share itself.
    // Removing res loses both listed files: the error names the first in list order and counts the
    // other as 1 more of the 2.
    const struct { const char* remove; const char* error; } table[] = {
        {"res/sound/button.wav", "are incomplete: res/sound/button.wav is missing"},
        {"res", "are incomplete: res/ui/mainLayer.json is missing (and 1 more of the 2 listed)"},
        {"resources.list", "are incomplete: resources.list is missing"},
        {"", "the game's resources are missing: there is no "},
    };
    for (const auto& row : table) {
        InstalledTree tree;
        fs::remove_all(*row.remove ? tree.share / row.remove : tree.share);
        const ResourceSearch found = tree.find();
        EXPECT_TRUE(found.root.empty()) << row.remove;
        EXPECT_NE(found.error.find(row.error), std::string::npos) << row.remove << ": " << found.error;
        EXPECT_NE(found.error.find(tree.share.string()), std::string::npos) << found.error;
    }
    InstalledTree empty;
    // The two resource files are still there, but a list with only a blank line names none of them
    // and must be refused.
    touch(empty.share / kResourceList, "\n");
    EXPECT_NE(empty.find().error.find("resources.list lists no file"), std::string::npos);
}

TEST(ResourceRoot, TheOptionAndTheEnvironmentComeFirstAndABadEnvironmentIsLogged) {
    InstalledTree tree;
    TempDir other;
    fs::create_directories(other.path() + "res/ui");
    ResourcePlaces places = tree.places();
    engine::Log log;
    log.setEcho(false);
    log.setCapture(true);
    places.env = other.path().c_str();
    EXPECT_EQ(findResources(places, log).root, other.path());
    // The test makes no such folder, so getting it back unchanged shows that a given root is taken
    // without a look at its contents, even while the environment names a usable one.
    places.given = "/given";
    EXPECT_EQ(findResources(places, log).root, "/given");
    places.given.clear();
    const std::string nowhere = other.path() + "nowhere";
    // With the option cleared, a bad environment value must not end the search: it goes on to the
    // installed tree and leaves a log line.
    places.env = nowhere.c_str();
    EXPECT_EQ(findResources(places, log).root, tree.share.string());
    EXPECT_TRUE(log.contains("TILVANE_RESOURCES names no folder that holds res/ui: " + nowhere));
}

TEST(ResourceRoot, ABuildFindsTheTreeAboveItOrItsSourceTree) {
    TempDir source;
    fs::create_directories(source.path() + "res/ui");
    fs::create_directories(source.path() + "build/src");
    TempDir outOfTree;
    ResourcePlaces places;
    places.installedFromBin = "../share/tilvane";
    // The executable sits two levels below the folder that holds res/ui, so the search has to
    // climb from build/src to reach it.
    places.exeDir = source.path() + "build/src/";
    engine::Log log;
    log.setEcho(false);
    // The climbed path comes back without a final slash; parent_path() strips the one that TempDir
    // adds.
    EXPECT_EQ(fs::path(findResources(places, log).root), fs::path(source.path()).parent_path());
    places.exeDir = outOfTree.path();
    EXPECT_FALSE(findResources(places, log).error.empty());
    // The source tree is used once the executable's folder equals the recorded build folder; the
    // same folder gave an error just above.
    places.buildExeDir = outOfTree.path();
    places.buildSource = source.path();
    EXPECT_EQ(findResources(places, log).root, source.path());
}

TEST(ResourceRoot, AnExecutableWithoutItsTreeEndsBeforeItWritesAnything) {
    TempDir temp;
    const fs::path bin = temp.path() + "prefix/bin";
    fs::create_directories(bin);
    fs::copy_file(TILVANE_EXE, bin / "tilvane");
    touch(temp.path() + "menu.txt", "wait 1\nshot " + temp.path() + "menu.png\n");
    // No data folder is passed, so the default one is pointed into the temp folder, where anything
    // written would show up in the listing below.
    const TilvaneRun r = runTilvane("--headless --script " + temp.path() + "menu.txt", "XDG_DATA_HOME=" + temp.path() + "xdg",
                                    (bin / "tilvane").string());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("there is no " + temp.path() + "prefix/share/tilvane"), std::string::npos) << r.output;
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(temp.path())) left.push_back(e.path().string());
    // Directory iteration has no set order, so the paths are sorted before they are compared with
    // the four that the test itself put there.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{temp.path() + "menu.txt", temp.path() + "prefix",
                                              bin.string(), (bin / "tilvane").string()}));
}
