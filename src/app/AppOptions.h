#pragma once
// AppOptions: how this process runs, as the command line (or a test) sets it.
#include "engine/platform/AppServices.h"
#include "engine/platform/HttpClient.h"

#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    int frameWidth = 640;    // the simulated device's frame in pixels
    int frameHeight = 1136;
    float zoom = 1.0f;       // window only
    std::optional<engine::Platform> platform;
    std::optional<engine::Language> language;
    std::optional<engine::DateTime> date;
    std::optional<std::uint64_t> seed;
    std::string dataDir;       // the writable directory; empty: the per-user one
    std::string resourceRoot;  // the folder that holds res/ (main finds it with findResources)
    std::string settingsFile;  // empty: settings.json in the writable directory
    std::string logFile;
    std::string scriptFile;
    std::string recordFile;
    bool realAudio = true;     // false: the silent, recording backend
    bool openLinks = true;     // false: links are only recorded
    bool echoLog = true;
    bool touchScreen = false;  // the device has a touch screen (the web page tells): no key legend
    engine::HttpOptions http;  // timeouts, body cap, proxy bypass (tests on loopback)
};
