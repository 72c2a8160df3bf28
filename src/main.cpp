// The entry of the tilvane executable: reads the command line (and the script, before
// anything runs), creates the application object and runs it in a window or headless.
#include "app/ErrorReport.h"
#include "app/MyApp.h"
#include "automation/Options.h"
#include "automation/Script.h"
#include "automation/ScriptRunner.h"

#include "engine/platform/DesktopLoop.h"
#include "engine/render/Window.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

int runWindow(MyApp& app) {
    engine::Window::Options wo;
    wo.frameW = app.options().frameWidth;
    wo.frameH = app.options().frameHeight;
    wo.zoom = app.options().zoom;
    auto window = engine::Window::open(wo, app.log());
    if (!window) {
        std::fprintf(stderr, "tilvane: no window can open here; try --headless --script FILE\n");
        return 1;
    }
    engine::DesktopLoop loop(*window, app.director(), app.touches(), app.services());
    loop.setGuard([&app](const std::function<void()>& fn) { guarded(app.log(), fn); });
    loop.setFrameHook([&app] { guarded(app.log(), [&] { app.http().poll(); }); });
    loop.run();
    return 0;
}

bool readScript(const std::string& file, std::vector<ScriptCommand>& out) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "tilvane: cannot read script %s\n", file.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ScriptParse parse = parseScript(ss.str(), file);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "tilvane: %s\n", parse.error.c_str());
        return false;
    }
    out = std::move(parse.commands);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const OptionsParse parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(usageText(), stdout);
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
    MyApp app(parsed.options, log);
    if (!guarded(log, [&] { app.run(); })) return 1;
    if (parsed.options.headless || !script.empty()) return ScriptRunner(app).run(script);
    return runWindow(app);
}
