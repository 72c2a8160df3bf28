#include "automation/Recorder.h"

#include "app/MyApp.h"
#include "automation/Script.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <variant>

namespace {

std::string point(engine::Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

std::string dateText(const engine::DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.min, d.sec);
    return buf;
}

} // namespace

std::unique_ptr<Recorder> Recorder::open(const std::string& file, MyApp& app) {
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        app.log().error("Recorder: cannot write " + file + "; this session is not recorded");
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(std::move(out), app));
    r->writePreamble();
    r->lastFrame_ = r->framesNow();
    return r;
}

Recorder::~Recorder() { finish(); }

void Recorder::writePreamble() {
    const AppOptions& o = app_.options();
    engine::AppServices& s = app_.services();
    out_ << "# recorded session: replay with tilvane --headless --script FILE\n";
    if (o.seed) out_ << "option --seed " << *o.seed << '\n';
    out_ << "option --device " << o.frameWidth << 'x' << o.frameHeight << '\n';
    out_ << "option --platform " << engine::platformName(s.platform()) << '\n';
    out_ << "option --lang " << (s.language() == engine::Language::Chinese ? "zh" : "en") << '\n';
    out_ << "option --date " << dateText(s.now()) << '\n';
    for (const auto& [key, value] : app_.store().all()) {
        out_ << "store " << key << ' ';
        if (const bool* b = std::get_if<bool>(&value)) out_ << "bool " << (*b ? "true" : "false");
        else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) out_ << "int " << *i;
        else out_ << "string " << nlohmann::json(std::get<std::string>(value)).dump();
        out_ << '\n';
    }
}

std::int64_t Recorder::framesNow() const { return std::llround(app_.director().elapsed() * 60.0); }

void Recorder::input(const std::string& line) {
    if (finished_) return;
    const std::int64_t now = framesNow();
    if (now > lastFrame_) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "wait %.12g\n", static_cast<double>(now - lastFrame_) / 60.0);
        out_ << buf;
    }
    lastFrame_ = now;
    out_ << line << '\n';
}

void Recorder::onFrame() {
    // A window session may end at any moment: what was recorded is on disk each frame.
    if (!finished_) out_.flush();
}

void Recorder::onTouch(engine::TouchEvent::Phase phase, engine::Vec2 p) {
    using Phase = engine::TouchEvent::Phase;
    switch (phase) {
    case Phase::Began: input("down " + point(p)); break;
    case Phase::Moved: input("move " + point(p)); break;
    case Phase::Ended: input("up " + point(p)); break;
    case Phase::Cancelled: input("cancel " + point(p)); break;
    }
}

void Recorder::onKey(const engine::KeyEvent& key) {
    input(std::string("key ") + keyName(key.key) + (key.repeat ? " repeat" : ""));
}

void Recorder::onBackground() { input("background"); }

void Recorder::onForeground() { input("foreground"); }

void Recorder::finish() {
    if (finished_) return;
    input("# end");
    finished_ = true;
    out_.flush();
    if (!out_) app_.log().error("Recorder: the recording could not be written whole");
}
