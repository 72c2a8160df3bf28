#pragma once
// MyApp: the application object. It owns the engine's services for the whole process and
// the registry of shared objects ("uiMgr", "http"), and it handles the background and
// foreground notifications. Nothing is ever removed from the registry.
#include "app/AppOptions.h"
#include "app/ErrorReport.h"
#include "app/HostBridge.h"
#include "app/InputRecorder.h"
#include "app/Settings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/input/Key.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Assets.h"
#include "engine/render/OffscreenCapture.h"
#include "engine/ui/AnimationLibrary.h"

#include <map>
#include <memory>
#include <string>

class UIManager;

namespace engine {
class DeferredAudio;
}

// An object the registry can hold.
class SharedObject {
public:
    virtual ~SharedObject() = default;
};

class MyApp {
public:
    static constexpr const char* INSTANCE_UIMGR = "uiMgr";
    static constexpr const char* INSTANCE_HTTP = "http";

    MyApp(AppOptions options, engine::Log& log);
    ~MyApp();
    MyApp(const MyApp&) = delete;
    MyApp& operator=(const MyApp&) = delete;

    // Adds the search paths, starts opening the sound device, asks the iOS host to pre-load
    // an interstitial, enters MainScene.
    void run();
    // The resource search paths (run() adds them too; a second call does nothing).
    void addSearchPaths();
    // Starts opening the sound device off the main thread (a window session does so once its
    // first frame shows); later calls do nothing. Without it the sound stays off.
    void openAudio();
    // Takes an opened sound device over; once a frame (frame() does it).
    void collectAudio();
    // Whether the sound device is being opened (frames must run to take it over).
    bool isAudioOpening() const;

    // Registry. Misuse is an AssertionFailure (reported by the error report); the registry
    // keeps its first object for an id.
    void setObject(const std::string& id, std::unique_ptr<SharedObject> object);
    SharedObject& getObject(const std::string& id) const;
    bool isObjectExists(const std::string& id) const;
    // The object of an id as a T; an object of another class is a GameError, with its stack.
    template <class T>
    T& get(const std::string& id) const {
        if (T* object = dynamic_cast<T*>(&getObject(id))) return *object;
        throw GameError("MyApp:get() - id \"" + id + "\" holds an object of another class");
    }
    UIManager& uiMgr() const;

    void onEnterBackground();
    void onEnterForeground();

    // One frame of game time, with every error reported and play going on.
    void frame(float dt);
    void touch(engine::TouchEvent::Phase phase, engine::Vec2 canvasPoint);
    // A key press (keyboard or gamepad), for the current screen; errors reported, play goes on.
    void key(const engine::KeyEvent& e);
    // The observer of every input and frame (a session recorder), or nullptr; not owned.
    void setInputRecorder(InputRecorder* r);

    // Renders the running scene off-screen at the frame's pixel size and writes it as an RGBA
    // PNG straight from the off-screen frame; false where it cannot be drawn or written.
    bool saveFrame(const std::string& path);

    const AppOptions& options() const { return options_; }
    engine::Size canvasSize() const { return canvas_; }
    engine::Log& log() { return log_; }
    engine::Files& files() { return files_; }
    engine::KeyValueStore& store() { return store_; }
    engine::AppServices& services() { return *services_; }
    engine::Audio& audio() { return *audio_; }
    engine::HttpClient& http() { return http_; }
    engine::Random& random() { return random_; }
    engine::Assets& assets() { return assets_; }
    engine::AnimationLibrary& animations() { return animations_; }
    engine::Director& director() { return director_; }
    engine::TouchDispatcher& touches() { return touches_; }
    HostBridge& host() { return bridge_; }
    const Settings& settings() const { return settings_; }
    engine::Platform platform() const { return services_->platform(); }
    bool isIos() const;
    bool isAndroid() const { return platform() == engine::Platform::Android; }
    bool isChinese() const { return services_->language() == engine::Language::Chinese; }

    // The promotion list has not yet been requested in this process.
    bool _first = true;

private:
    AppOptions options_;
    engine::Log& log_;
    engine::Size canvas_;
    engine::Files files_;
    engine::KeyValueStore store_;
    Settings settings_;
    std::unique_ptr<engine::AppServices> services_;
    std::unique_ptr<engine::Audio> audio_;
    engine::DeferredAudio* deferredAudio_ = nullptr;  // audio_, when it opens a device
    bool searchPathsAdded_ = false;
    engine::HttpClient http_;
    engine::Random random_;
    engine::Assets assets_;
    engine::AnimationLibrary animations_;
    std::unique_ptr<Host> androidHost_;  // the platform's hosts (app/HostFactory.h)
    std::unique_ptr<Host> iosHost_;
    HostBridge bridge_;
    std::map<std::string, std::unique_ptr<SharedObject>> objects_;
    std::unique_ptr<engine::OffscreenCapture> capture_;
    engine::TouchDispatcher touches_;
    InputRecorder* recorder_ = nullptr;
    engine::Director director_;  // last: the scene goes first, while everything it uses lives
};
