// The entry of the tilvane executable: reads the command line (and the script, before
// anything runs), creates the application object and runs it in a window or headless.
#include "app/ErrorReport.h"
#include "app/MyApp.h"
#include "app/ResourceRoot.h"
#include "automation/Options.h"
#include "automation/Recorder.h"
#include "automation/Script.h"
#include "automation/ScriptRunner.h"

#include "engine/platform/Files.h"
#include "engine/platform/desktop/DesktopLoop.h"
#include "engine/core/Sprite.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

// The window's zoom and position are kept in the store between runs; a --zoom given on the
// command line wins over the stored zoom.
constexpr const char* kWindowZoom = "windowZoom";
constexpr const char* kWindowX = "windowX";
constexpr const char* kWindowY = "windowY";

void restoreWindowPlacement(MyApp& app, engine::Window::Options& wo, bool zoomGiven) {
    engine::KeyValueStore& store = app.store();
    if (!zoomGiven) {
        const std::string z = store.getString(kWindowZoom, "");
        char* end = nullptr;
        const double v = z.empty() ? 0 : std::strtod(z.c_str(), &end);
        if (!z.empty() && end && *end == '\0' && v >= 0.1 && v <= 8)
            wo.zoom = static_cast<float>(v);
        else if (!z.empty())
            app.log().error("main:restoreWindowPlacement stored windowZoom is not a zoom: " + z);
    }
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
    const std::int64_t x = store.getInt(kWindowX, kNone), y = store.getInt(kWindowY, kNone);
    constexpr std::int64_t kFar = 100000;  // no desktop is this large: a damaged value
    if (x != kNone && y != kNone && std::abs(x) < kFar && std::abs(y) < kFar) {
        wo.x = static_cast<int>(x);
        wo.y = static_cast<int>(y);
    }
}

// Writes the window's place; only changed values, as every store write saves the file.
void storeWindowPlacement(MyApp& app, int x, int y, int h) {
    engine::KeyValueStore& store = app.store();
    if (store.getInt(kWindowX, x + 1) != x) store.setInt(kWindowX, x);
    if (store.getInt(kWindowY, y + 1) != y) store.setInt(kWindowY, y);
    if (h <= 0 || app.options().frameHeight <= 0) return;
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%.4f", static_cast<double>(h) / app.options().frameHeight);
    if (store.getString(kWindowZoom, "") != zoom) store.setString(kWindowZoom, zoom);
}

// The launch screen: the launch picture in the middle of the menu's sand colour. It is the
// window's first frame, shown before the menu is built, and stays under the game's frames
// until the game covers the whole frame.
constexpr engine::Color4 kLaunchBackground{232, 216, 208, 255};

std::unique_ptr<engine::Node> launchScreen(MyApp& app) {
    auto screen = std::make_unique<engine::Node>();
    const auto path = app.files().fullPath("launch.png");
    auto picture = path ? engine::Image::onDemand(*path) : nullptr;
    if (!picture) {
        app.log().error("main:launchScreen no launch picture (launch.png)");
        return screen;
    }
    auto* sprite = screen->addChild(std::make_unique<engine::Sprite>(std::move(picture)));
    sprite->setAnchor({0.5f, 0.5f});
    sprite->setPosition(app.canvasSize().width / 2, app.canvasSize().height / 2);
    return screen;
}

int runWindow(MyApp& app, bool zoomGiven, Recorder* recorder) {
    app.addSearchPaths();
    engine::Window::Options wo;
    wo.frameW = app.options().frameWidth;
    wo.frameH = app.options().frameHeight;
    wo.zoom = app.options().zoom;
    // A zoom from the command line is taken as it is; a stored or default one shrinks to fit
    // the display (a 1136-pixel frame is taller than most laptop screens).
    wo.fitDisplay = !zoomGiven;
    restoreWindowPlacement(app, wo, zoomGiven);
    auto window = engine::Window::open(wo, app.log());
    if (!window) {
        std::fprintf(stderr, "tilvane: no window can open here; try --headless --script FILE\n");
        return 1;
    }
    std::unique_ptr<engine::Node> launch = launchScreen(app);
    window->present(*launch, kLaunchBackground);
    // The sound device opens while the menu is built and its first frames run.
    app.openAudio();
    // Start-up measurement (scripts/bench): print the monotonic clock of the first frame's
    // showing in nanoseconds, and end.
    if (std::getenv("TILVANE_EXIT_AFTER_FIRST_FRAME")) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        return 0;
    }
    window->openControllers(app.log());
    if (auto icon = app.assets().image("Icon-100.png")) window->setIcon(*icon);
    if (!guarded(app.log(), [&] { app.run(); })) return 1;
    engine::DesktopLoop loop(*window, app.director(), app.touches(), app.services());
    loop.setGuard([&app](const std::function<void()>& fn) { guarded(app.log(), fn); });
    loop.setLaunchScreen(std::move(launch), kLaunchBackground);
    loop.setFrameHook([&app] { guarded(app.log(), [&] { app.http().poll(); app.collectAudio(); }); });
    loop.setKeySink([&app](const engine::KeyEvent& e) { app.key(e); });
    loop.setBusyWhile([&app] { return app.http().outstanding() > 0 || app.isAudioOpening(); });
    // A recorded session steps in exact frames, so that its replay steps the same ones.
    if (recorder) {
        loop.setFixedStep(1.0 / 60);
        loop.setFrameHook([&app, recorder] {
            guarded(app.log(), [&] {
                app.http().poll();
                app.collectAudio();
                recorder->onFrame();
            });
        });
    }
    loop.setWindowChangedSink([&app](int x, int y, int, int h) { storeWindowPlacement(app, x, y, h); });
    loop.run();
    return 0;
}

// A script is a small text: anything larger is refused before it fills the memory.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

bool readScript(const std::string& file, std::vector<ScriptCommand>& out) {
    const engine::FileRead read = engine::readRegularFile(file, kMaxScriptBytes);
    if (!read.ok()) {
        std::fprintf(stderr, "tilvane: cannot read script %s: %s%s\n", file.c_str(), read.why().c_str(),
                     read.fault == engine::FileRead::Fault::TooLarge ? " (a script has at most 4 MiB)" : "");
        return false;
    }
    ScriptParse parse = parseScript(read.bytes, file);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "tilvane: %s\n", parse.error.c_str());
        return false;
    }
    out = std::move(parse.commands);
    return true;
}

// The options of the run: the script's preamble options, then the command line's (which win).
bool effectiveOptions(const std::vector<ScriptCommand>& script, char** argv, int argc, AppOptions& out) {
    std::vector<std::string> args;
    for (const ScriptCommand& c : script)
        if (c.kind == ScriptCommand::Kind::Option) args.insert(args.end(), c.args.begin(), c.args.end());
    if (args.empty()) return true;
    args.insert(args.end(), argv + 1, argv + argc);
    const OptionsParse p = parseOptions(args);
    if (!p.error.empty()) {
        std::fprintf(stderr, "tilvane: %s\n", p.error.c_str());
        return false;
    }
    out = p.options;
    return true;
}

// The script's preamble store values, written before the application starts.
void applyStorePreamble(MyApp& app, const std::vector<ScriptCommand>& script) {
    using T = ScriptCommand::StoreType;
    for (const ScriptCommand& c : script) {
        if (c.kind != ScriptCommand::Kind::Store) continue;
        if (c.storeType == T::Bool) app.store().setBool(c.text, c.boolValue);
        else if (c.storeType == T::Int) app.store().setInt(c.text, c.intValue);
        else app.store().setString(c.text, c.stringValue);
    }
}

} // namespace

int main(int argc, char** argv) {
    const OptionsParse parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::puts("tilvane " TILVANE_VERSION);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tilvane: %s\n%s", parsed.error.c_str(), usageText());
        return 2;
    }
    std::vector<ScriptCommand> script;
    if (!parsed.options.scriptFile.empty() && !readScript(parsed.options.scriptFile, script)) return 2;

    engine::Log log;
    if (!parsed.options.logFile.empty() && !log.openFile(parsed.options.logFile)) {
        std::fprintf(stderr, "tilvane: cannot write the log file %s\n", parsed.options.logFile.c_str());
        return 2;
    }
    AppOptions options = parsed.options;
    if (!effectiveOptions(script, argv, argc, options)) return 2;
    // Without its resources the game ends here, before it writes anything.
    const ResourceSearch resources = findResources(thisExecutablesPlaces(options.resourceRoot), log);
    if (!resources.error.empty()) {
        std::fprintf(stderr, "tilvane: %s\n", resources.error.c_str());
        return 1;
    }
    options.resourceRoot = resources.root;
    // A recording always has a seed and a date (the start's, kept for the whole session), so
    // that its replay draws the same blocks and sees the same day.
    if (!options.recordFile.empty() && !options.seed) options.seed = std::random_device{}();
    if (!options.recordFile.empty() && !options.date) options.date = engine::DesktopAppServices({}).now();
    MyApp app(options, log);
    // One game per data folder: a second would play on a store it cannot save.
    if (app.store().heldElsewhere()) {
        std::fprintf(stderr, "tilvane: another Tilvane is running on the data folder %s; close it or give another --data-dir\n",
                     app.files().writableDir().c_str());
        return 2;
    }
    applyStorePreamble(app, script);
    std::unique_ptr<Recorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = Recorder::open(options.recordFile, app);
        if (!recorder) return 2;
        app.setInputRecorder(recorder.get());
    }
    int code = 1;
    if (parsed.options.headless || !script.empty()) {
        if (guarded(log, [&] { app.run(); })) code = ScriptRunner(app).run(script);
    } else {
        bool zoomGiven = false;
        for (int i = 1; i < argc; ++i) zoomGiven = zoomGiven || std::string(argv[i]).starts_with("--zoom");
        code = runWindow(app, zoomGiven, recorder.get());
    }
    if (recorder) recorder->finish();
    app.setInputRecorder(nullptr);
    if (log.fileFailed()) {
        std::fprintf(stderr, "tilvane: writing the log file %s failed\n", parsed.options.logFile.c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}
