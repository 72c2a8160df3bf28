#pragma once
// Where the game's resources are: the folder that holds res/, found once before the
// application object is built, so that a run without them ends before it writes anything.
#include "engine/platform/Log.h"

#include <string>

// The file of an installed resource folder that lists every resource it must hold, one path
// a line relative to that folder.
inline constexpr const char* kResourceList = "resources.list";

struct ResourceSearch {
    std::string root;   // the folder that holds res/; empty when none was found
    std::string error;  // when none was found: why, naming where it looked
};

// The search, in order: `given` (--resources, checked with the options); `env`
// (TILVANE_RESOURCES; one that holds no res/ui is logged and passed over); the installed
// folder `installedFromBin` beside the executable's folder, which, once it exists, must hold
// every file of its resource list; the executable's folder or one above it that holds
// res/ui (a build inside the source tree); and `buildSource` for the executable of the build
// in `buildExeDir`.
struct ResourcePlaces {
    std::string given;
    const char* env = nullptr;
    std::string exeDir;
    std::string installedFromBin;
    std::string buildExeDir;
    std::string buildSource;
};

ResourceSearch findResources(const ResourcePlaces& places, engine::Log& log);
// The places of this executable: its folder, its install layout and its build.
ResourcePlaces thisExecutablesPlaces(const std::string& given);
