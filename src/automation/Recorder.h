#pragma once
// Recorder: writes the inputs of a session as a script that replays it. First a preamble that
// starts the replay from the same state (seed, device, platform, language, date and every
// value of the store), then each input preceded by a `wait` of the whole frames of game time
// since the previous one; finish() adds the wait up to the end. Board fixtures of scripts are
// not inputs and are not recorded. Game time is the Director's
// elapsed time, so a session stepped in frames of 1/60 s replays frame for frame.
#include "app/InputRecorder.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

class MyApp;

class Recorder : public InputRecorder {
public:
    // Opens the file and writes the preamble from the application as it is now (before
    // run()); answers nullptr, with a log line, when the file cannot be written.
    static std::unique_ptr<Recorder> open(const std::string& file, MyApp& app);
    ~Recorder() override;

    void onFrame() override;
    void onTouch(engine::TouchEvent::Phase phase, engine::Vec2 point) override;
    void onKey(const engine::KeyEvent& key) override;
    void onBackground() override;
    void onForeground() override;
    // Writes the wait up to now and flushes; later inputs are not written.
    void finish();

private:
    Recorder(std::ofstream out, MyApp& app) : out_(std::move(out)), app_(app) {}
    void writePreamble();
    // Writes the wait since the previous input, then the line.
    void input(const std::string& line);
    std::int64_t framesNow() const;

    std::ofstream out_;
    MyApp& app_;
    std::int64_t lastFrame_ = 0;
    bool finished_ = false;
};
