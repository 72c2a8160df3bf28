/*
 * Settles on one resource folder by trying places in a fixed order and stopping at the first that
 * decides. thisExecutablesPlaces gathers the candidates and findResources judges them, reading the
 * disk but writing nothing. A result carries either a root or an error; a rejected environment
 * folder is only logged, and the search goes on.
 */
#include "app/ResourceRoot.h"

#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool holdsLayouts(const fs::path& dir) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path answer false instead of throwing.
    return fs::is_directory(dir / "res" / "ui", ec);
}

// Why an installed folder cannot serve: its first missing file and how many more are gone;
// empty when it holds every file of its list.
std::string incompleteness(const fs::path& dir) {
    std::ifstream list(dir / kResourceList);
    if (!list) return std::string(kResourceList) + " is missing";
    std::string line, first;
    int listed = 0, missing = 0;
    while (std::getline(list, line)) {
        if (line.empty()) continue;
        ++listed;
        std::error_code ec;
        // The count rises only for an absent file, and the first one is kept: with 5 listed and 3
        // gone, the text ends "(and 2 more of the 5 listed)".
        if (!fs::is_regular_file(dir / line, ec) && missing++ == 0) first = line;
    }
    if (listed == 0) return std::string(kResourceList) + " lists no file";
    if (missing == 0) return {};
    std::string why = first + " is missing";
    if (missing > 1) why += " (and " + std::to_string(missing - 1) + " more of the " + std::to_string(listed) + " listed)";
    return why;
}

// A folder path without its trailing separator, so that parent_path climbs.
fs::path folder(const std::string& dir) {
    fs::path p = fs::path(dir).lexically_normal();
    // "/opt/game/bin/" has no filename, so its parent is "/opt/game/bin"; otherwise the first
    // climb would only drop the slash.
    return p.has_filename() ? p : p.parent_path();
}

} // namespace

ResourceSearch findResources(const ResourcePlaces& places, engine::Log& log) {
    if (!places.given.empty()) return {places.given, {}};
    if (places.env && *places.env) {
        if (holdsLayouts(places.env)) return {places.env, {}};
        log.error(std::string("findResources: TILVANE_RESOURCES names no folder that holds res/ui: ") + places.env);
    }
    const fs::path exeDir = folder(places.exeDir);
    const fs::path installed = folder((exeDir / places.installedFromBin).string());
    std::error_code ec;
    // Once this folder exists the search ends here, so a damaged installation is reported rather
    // than hidden by a source tree.
    if (fs::is_directory(installed, ec)) {
        const std::string why = incompleteness(installed);
        if (why.empty()) return {installed.string(), {}};
        return {{}, "the game's resources in " + installed.string() + " are incomplete: " + why};
    }
    fs::path dir = exeDir;
    // Tries the executable's folder and at most four above it; the count also ends the loop at the
    // root, which is its own parent.
    for (int i = 0; i < 5 && !dir.empty(); ++i, dir = dir.parent_path())
        if (holdsLayouts(dir)) return {dir.string(), {}};
    if (!places.buildExeDir.empty() && fs::equivalent(exeDir, places.buildExeDir, ec)) return {places.buildSource, {}};
    return {{}, "the game's resources are missing: there is no " + installed.string() + ", and neither " +
                    exeDir.string() + " nor a folder above it holds res/ui"};
}

ResourcePlaces thisExecutablesPlaces(const std::string& given) {
    ResourcePlaces places;
    places.given = given;
    places.env = std::getenv("TILVANE_RESOURCES");
    places.exeDir = engine::executableDir();
    places.installedFromBin = TILVANE_DATA_FROM_BIN;
    places.buildExeDir = TILVANE_BUILD_EXE_DIR;
    places.buildSource = TILVANE_SOURCE_DIR;
    return places;
}
