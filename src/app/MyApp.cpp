/*
 * Wires the engine's services together and routes frames, input and app-state changes to them. run
 * adds the search paths, starts opening the sound device and enters MainScene; after that the
 * caller drives the app through frame, touch and key, where errors from the dispatched work are
 * logged and do not stop the session. Shared objects live in a registry keyed by id, whose misuse
 * throws. An input recorder, when set, hears touches through the dispatcher and everything else
 * directly from these methods.
 */
#include "app/MyApp.h"

#include "app/ErrorReport.h"
#include "app/HostFactory.h"
#include "config.h"
#include "screens/KeyDispatch.h"
#include "screens/MainScene.h"
#include "screens/UIManager.h"

#include "engine/audio/AudioFactory.h"
#include "engine/audio/DeferredAudio.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

std::string writableDir(const AppOptions& o) {
    return o.dataDir.empty() ? engine::defaultWritableDir("tilvane", "tilvane") : o.dataDir;
}

engine::Size canvasOf(int w, int h) {
    // Fixed height: 1136 points high, the width following the frame's aspect ratio.
    const float k = static_cast<float>(h) / static_cast<float>(config::CONFIG_SCREEN_HEIGHT);
    // A 1536 x 2048 frame gives k = 2048 / 1136, about 1.803, and so a canvas 1536 / k = 852
    // points wide.
    return {static_cast<float>(w) / k, static_cast<float>(config::CONFIG_SCREEN_HEIGHT)};
}

std::unique_ptr<engine::AppServices> makeServices(const AppOptions& o) {
    engine::DesktopAppServices::Overrides ov;
    ov.platform = o.platform;
    ov.language = o.language;
    ov.date = o.date;
    // A headless run never opens links in the system, whatever openLinks says.
    ov.openInSystem = o.openLinks && !o.headless;
    return std::make_unique<engine::DesktopAppServices>(ov);
}

// Outside iOS the empty name makes DesktopHost fail getPackageName, so the bridge answers nullopt.
std::string iosPackageFor(const engine::AppServices& s, const Settings& settings) {
    const bool ios = s.platform() == engine::Platform::IPhone || s.platform() == engine::Platform::IPad;
    return ios ? settings.iosPackage : std::string();
}

} // namespace

// Members are initialised in the order the class declares them, and several lean on earlier ones:
// files_ before store_ and settings_, services_ and settings_ before iosHost_, both hosts before
// bridge_. Keep that order when adding members.
MyApp::MyApp(AppOptions options, engine::Log& log)
    : options_(std::move(options)),
      log_(log),
      canvas_(canvasOf(options_.frameWidth, options_.frameHeight)),
      files_(options_.resourceRoot, writableDir(options_)),
      store_(files_.writableDir() + "store.json", log_),
      settings_(Settings::load(options_.settingsFile.empty() ? files_.writableDir() + "settings.json" : options_.settingsFile,
                               [](const char* k) { return std::getenv(k); }, log_)),
      services_(makeServices(options_)),
      http_(options_.http),
      random_(options_.seed ? *options_.seed : std::random_device{}()),
      assets_(files_, log_),
      animations_(files_, log_),
      androidHost_(makeHost("BridgeJNI", log_, "")),
      iosHost_(makeHost("AppController", log_, iosPackageFor(*services_, settings_))),
      bridge_(*androidHost_, *iosHost_) {
    services_->onBackground([this] { onEnterBackground(); });
    services_->onForeground([this] { onEnterForeground(); });
    if (options_.realAudio && !options_.headless) {
        auto deferred = std::make_unique<engine::DeferredAudio>(files_, log_);
        // This borrowed pointer is taken before ownership moves to audio_; it stays null for the
        // other backend, which turns openAudio and collectAudio into no-ops.
        deferredAudio_ = deferred.get();
        audio_ = std::move(deferred);
    } else {
        audio_ = engine::createAudio(false, files_, log_);
    }
}

MyApp::~MyApp() = default;

bool MyApp::isIos() const {
    const engine::Platform p = platform();
    return p == engine::Platform::IPhone || p == engine::Platform::IPad;
}

void MyApp::addSearchPaths() {
    if (searchPathsAdded_) return;
    searchPathsAdded_ = true;
    // A Chinese device finds the Chinese twins of the pictures with words first.
    if (isChinese()) files_.addSearchPath("res/ui/zh/");
    for (const char* dir : {"res/", "res/ui/", "res/ui/ICON/", "res/sound/"}) files_.addSearchPath(dir);
}

void MyApp::openAudio() {
    if (deferredAudio_) deferredAudio_->startOpening();
}

void MyApp::collectAudio() {
    if (deferredAudio_) deferredAudio_->collect();
}

bool MyApp::isAudioOpening() const { return deferredAudio_ && deferredAudio_->opening(); }

void MyApp::run() {
    // The paths come first, so that they are in place for whatever MainScene looks up while it is
    // built.
    addSearchPaths();
    openAudio();
    if (isIos()) bridge_.cacheInterstitial();
    director_.runScene(std::make_unique<MainScene>(*this));
}

void MyApp::setObject(const std::string& id, std::unique_ptr<SharedObject> object) {
    // Checked before storing: on a duplicate the new object is destroyed with the parameter and
    // the registered one stays, so references from getObject remain valid.
    if (objects_.count(id)) throw AssertionFailure("MyApp:setObject() - id \"" + id + "\" already exists");
    objects_[id] = std::move(object);
}

SharedObject& MyApp::getObject(const std::string& id) const {
    auto it = objects_.find(id);
    if (it == objects_.end()) throw AssertionFailure("MyApp:getObject() - id \"" + id + "\" not exists");
    return *it->second;
}

bool MyApp::isObjectExists(const std::string& id) const { return objects_.count(id) > 0; }

UIManager& MyApp::uiMgr() const { return get<UIManager>(INSTANCE_UIMGR); }

void MyApp::setInputRecorder(InputRecorder* r) {
    // The touch lambda below holds r itself, so r must live until another recorder or nullptr
    // replaces it.
    recorder_ = r;
    // Touches of every source (scripts and the window) pass the dispatcher.
    if (r) touches_.setObserver([r](engine::TouchEvent::Phase p, int, engine::Vec2 pt) { r->onTouch(p, pt); });
    else touches_.setObserver(nullptr);
}

void MyApp::onEnterBackground() {
    if (recorder_) recorder_->onBackground();
    // Before the manager is registered there is no flag to save, and the stored value stays as it
    // was.
    if (isObjectExists(INSTANCE_UIMGR)) store_.setBool("ISPLAYINGMUSIC", uiMgr()._isPlayingMusic);
}

void MyApp::onEnterForeground() {
    if (recorder_) recorder_->onForeground();
    if (isObjectExists(INSTANCE_UIMGR)) uiMgr()._isPlayingMusic = store_.getBool("ISPLAYINGMUSIC", true);
}

bool MyApp::saveFrame(const std::string& path) {
    engine::Scene* scene = director_.runningScene();
    if (!scene) return false;
    // Created on first use and, in a headless run, kept for later calls.
    if (!capture_) capture_ = std::make_unique<engine::OffscreenCapture>(options_.frameWidth, options_.frameHeight);
    capture_->render(*scene);
    const bool saved = capture_->savePng(path);
    // A window session draws off-screen only for a share picture now and then; its surface and
    // its copies of every picture as textures (several megabytes) are not kept for that.
    if (!options_.headless) capture_.reset();
    return saved;
}

void MyApp::frame(float dt) {
    // Separate guards let HTTP polling go on after a failed step, and the recorder still hears the
    // end of that frame.
    guarded(log_, [&] { director_.step(dt); });
    guarded(log_, [&] { http_.poll(); });
    collectAudio();
    if (recorder_) recorder_->onFrame();
}

void MyApp::touch(engine::TouchEvent::Phase phase, engine::Vec2 p) {
    // Without a running scene the touch is dropped before the dispatcher, so the recorder does not
    // hear it either.
    if (engine::Scene* s = director_.runningScene())
        guarded(log_, [&] { touches_.dispatch(*s, phase, 0, p); });
}

void MyApp::key(const engine::KeyEvent& e) {
    // Recorded before dispatch, so a key whose handling throws has still reached the recorder.
    if (recorder_) recorder_->onKey(e);
    guarded(log_, [&] { dispatchKey(*this, e); });
}
