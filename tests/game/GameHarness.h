#pragma once
// GameHarness: a real MyApp for game tests: headless, the silent recording audio, links only
// recorded, a fixed seed, and its own writable directory in a fresh temporary folder (which
// a second harness may share to play a restart). The clock is stepped by hand.
#include "app/MyApp.h"
#include "screens/UIManager.h"
#include "tests/engine/platform/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>

// A fresh temporary directory whose path ends in "/", removed with its contents.
class TempDir {
public:
    const std::string& path() const { return path_; }

private:
    testutil::TempDir dir_;
    std::string path_ = dir_.path() + "/";
};

class GameHarness {
public:
    struct Config {
        std::string dataDir;  // empty: a fresh temporary folder of this harness
        std::optional<engine::Platform> platform = engine::Platform::Linux;
        std::optional<engine::Language> language = engine::Language::Other;
        std::optional<engine::DateTime> date;
        std::uint64_t seed = 7;
        int frameWidth = 640, frameHeight = 1136;
        std::string settingsFile;  // empty: none
        std::string resourceRoot;  // the folder that holds res/; empty: the source tree
        bool run = true;           // call MyApp::run in the constructor
        bool headless = true;      // false: as in a window (no window opens; frames never wait)
        // The HTTP client's options; game tests reach only loopback, never through a proxy.
        engine::HttpOptions http = [] {
            engine::HttpOptions o;
            o.noProxy = true;
            return o;
        }();
    };
    GameHarness();
    explicit GameHarness(Config c);
    ~GameHarness();

    MyApp& app() { return *app_; }
    UIManager& ui() { return app_->uiMgr(); }
    engine::Log& log() { return log_; }
    const std::string& dataDir() const { return dataDir_; }

    // Steps the clock by whole frames of 1/60 s covering the seconds.
    void step(double seconds);
    void frame();
    void touch(engine::TouchEvent::Phase phase, engine::Vec2 p);
    void tap(engine::Vec2 p);
    // A click on a widget found by name on the current screen, then on the whole scene.
    bool press(const std::string& widgetName);
    engine::Node* find(const std::string& widgetName);
    template <class T>
    T* screen(const std::string& key) { return dynamic_cast<T*>(ui().getLayer(key)); }
    // The error report's lines written so far.
    int errorReports() const;

private:
    std::unique_ptr<TempDir> temp_;
    std::string dataDir_;
    engine::Log log_;
    std::unique_ptr<MyApp> app_;
};
