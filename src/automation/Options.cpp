#include "automation/Options.h"

#include "automation/Number.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// "WxH" with 1 to 8192 pixels each.
bool parseDevice(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    double dw = 0, dh = 0;
    if (x == std::string::npos || !parseNumber(s.substr(0, x), dw) || !parseNumber(s.substr(x + 1), dh)) return false;
    if (dw != std::floor(dw) || dh != std::floor(dh) || dw < 1 || dh < 1 || dw > 8192 || dh > 8192) return false;
    w = static_cast<int>(dw);
    h = static_cast<int>(dh);
    return true;
}

using Setter = std::function<std::string(AppOptions&, const std::string&)>;

const std::map<std::string, Setter> kValued = {
    {"--device", [](AppOptions& o, const std::string& v) {
         return parseDevice(v, o.frameWidth, o.frameHeight) ? "" : "--device needs WxH, e.g. 640x1136";
     }},
    {"--zoom", [](AppOptions& o, const std::string& v) -> std::string {
         double z = 0;
         if (!parseNumber(v, z) || z < 0.1 || z > 8) return "--zoom needs a number from 0.1 to 8";
         o.zoom = static_cast<float>(z);
         return "";
     }},
    {"--platform", [](AppOptions& o, const std::string& v) -> std::string {
         o.platform = engine::parsePlatform(v);
         return o.platform ? "" : "--platform needs android, iphone, ipad, mac, windows or linux";
     }},
    {"--lang", [](AppOptions& o, const std::string& v) -> std::string {
         if (v == "zh") o.language = engine::Language::Chinese;
         else if (v == "en") o.language = engine::Language::Other;
         else return "--lang needs en or zh";
         return "";
     }},
    {"--seed", [](AppOptions& o, const std::string& v) -> std::string {
         double d = 0;
         if (!parseNumber(v, d) || d < 0 || d != std::floor(d) || d > 9.0e15) return "--seed needs a whole number";
         o.seed = static_cast<std::uint64_t>(d);
         return "";
     }},
    {"--date", [](AppOptions& o, const std::string& v) -> std::string {
         o.date = engine::parseDateTime(v);
         return o.date ? "" : "--date needs YYYY-MM-DDTHH:MM:SS";
     }},
    {"--data-dir", [](AppOptions& o, const std::string& v) { o.dataDir = v; return std::string(); }},
    {"--log", [](AppOptions& o, const std::string& v) { o.logFile = v; return std::string(); }},
    {"--script", [](AppOptions& o, const std::string& v) { o.scriptFile = v; return std::string(); }},
    {"--record", [](AppOptions& o, const std::string& v) { o.recordFile = v; return std::string(); }},
    {"--settings", [](AppOptions& o, const std::string& v) { o.settingsFile = v; return std::string(); }},
    {"--resources", [](AppOptions& o, const std::string& v) -> std::string {
         std::error_code ec;
         if (!std::filesystem::is_directory(std::filesystem::path(v) / "res" / "ui", ec))
             return "--resources needs the folder that holds res/ui, not " + v;
         o.resourceRoot = v;
         return {};
     }},
};

} // namespace

const char* usageText() {
    return "usage: tilvane [options]\n"
           "  --headless            no window; a virtual clock stepped at 1/60 s (needs --script)\n"
           "  --script FILE         run the commands of FILE against the virtual clock\n"
           "  --record FILE         write every input of this session to FILE, a script that\n"
           "                        replays it (tilvane --headless --script FILE)\n"
           "  --device WxH          the simulated device's frame in pixels (default 640x1136)\n"
           "  --zoom F              window zoom (window only)\n"
           "  --platform P          android, iphone, ipad, mac, windows or linux\n"
           "  --lang L              en or zh\n"
           "  --data-dir DIR        the writable directory (store, share picture, downloads)\n"
           "  --seed N              seed of the random generator\n"
           "  --date DATE           the local date-time the game sees, YYYY-MM-DDTHH:MM:SS\n"
           "  --log FILE            also write the log to FILE\n"
           "  --settings FILE       deployment settings (default: settings.json in the data dir)\n"
           "  --resources DIR       the folder that holds res/\n"
           "  --help                this text\n"
           "  --version             the version of the game\n"
           "script commands: wait S | tap X Y | down X Y | move X Y | up X Y | press NAME |\n"
           "  shot FILE.png | dump FILE.json | background | foreground | board ROWS | next KIND COL | quit |\n"
           "  cancel X Y | key NAME [repeat] (left right down up pause back confirm fullscreen)\n"
           "script preamble, before every other command: option --NAME VALUE (as on the command\n"
           "  line, the command line wins) | store KEY bool|int|string VALUE (a string as JSON)\n";
}

OptionsParse parseOptions(const std::vector<std::string>& args) {
    OptionsParse out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--headless") {
            out.options.headless = true;
        } else if (auto it = kValued.find(a); it != kValued.end()) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return out;
            }
            out.error = it->second(out.options, args[++i]);
            if (!out.error.empty()) return out;
        } else {
            out.error = "unknown option " + a;
            return out;
        }
    }
    if (out.options.headless && out.options.scriptFile.empty() && !out.help) out.error = "--headless needs --script FILE";
    if (out.options.headless) {
        out.options.realAudio = false;
        out.options.openLinks = false;
    }
    return out;
}
