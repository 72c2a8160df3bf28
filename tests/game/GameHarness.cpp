/*
 * Builds one MyApp from a Config and drives it for a test a frame at a time. step() repeats
 * frame(), and press() goes through find() and tap() to touch(), so a click by name takes the same
 * path as a raw touch. The constructor settles the data directory and the log first, because the
 * app is given both.
 */
#include "GameHarness.h"

#include <cstdlib>

GameHarness::GameHarness() : GameHarness(Config{}) {}

GameHarness::GameHarness(Config c) {
    if (c.dataDir.empty()) {
        temp_ = std::make_unique<TempDir>();
        dataDir_ = temp_->path();
    } else {
        dataDir_ = c.dataDir;
    }
    log_.setEcho(std::getenv("TILVANE_TEST_LOG") != nullptr);
    log_.setCapture(true);
    AppOptions o;
    o.headless = c.headless;
    o.realAudio = false;
    o.openLinks = false;
    o.frameWidth = c.frameWidth;
    o.frameHeight = c.frameHeight;
    o.platform = c.platform;
    o.language = c.language;
    o.date = c.date;
    o.seed = c.seed;
    o.dataDir = dataDir_;
    o.resourceRoot = c.resourceRoot.empty() ? TILVANE_SOURCE_DIR : c.resourceRoot;
    o.http = c.http;
    o.settingsFile = c.settingsFile.empty() ? dataDir_ + "no-settings.json" : c.settingsFile;
    app_ = std::make_unique<MyApp>(o, log_);
    if (c.run) app_->run();
}

// Members die in reverse order of declaration: the app first, then the log it was given, then the
// temporary folder.
GameHarness::~GameHarness() = default;

void GameHarness::frame() { app_->frame(1.0f / 60.0f); }

void GameHarness::step(double seconds) {
    // Rounds to the nearest frame: 0.6 s gives 36 frames, while 0.005 s, zero or a negative time
    // gives none.
    for (long i = std::lround(seconds * 60); i > 0; --i) frame();
}

void GameHarness::touch(engine::TouchEvent::Phase phase, engine::Vec2 p) { app_->touch(phase, p); }

void GameHarness::tap(engine::Vec2 p) {
    touch(engine::TouchEvent::Phase::Began, p);
    touch(engine::TouchEvent::Phase::Ended, p);
}

engine::Node* GameHarness::find(const std::string& name) {
    if (BaseLayer* s = ui().getLayer(ui().currentUIName))
        if (engine::Node* n = UIManager::seekNodeByName(s, name)) return n;
    return UIManager::seekNodeByName(app_->director().runningScene(), name);
}

bool GameHarness::press(const std::string& name) {
    engine::Node* n = find(name);
    if (!n) return false;
    const engine::Size s = n->size();
    const engine::Vec2 p = n->convertToWorldSpace({s.width / 2, s.height / 2});
    tap(p);
    return true;
}

int GameHarness::errorReports() const {
    int n = 0;
    for (const auto& l : log_.captured())
        if (l.find("TILVANE ERROR: ") != std::string::npos) ++n;
    return n;
}
