#pragma once
// ScriptRunner: runs script commands against the application on the virtual clock, one
// frame = 1/60 s. While an HTTP request is outstanding a virtual frame lasts at least its
// real 1/60 s, so that a wait covers the reply of a server on loopback.
#include "automation/Script.h"

#include <vector>

class MyApp;

class ScriptRunner {
public:
    explicit ScriptRunner(MyApp& app) : app_(app) {}
    // Runs the commands in order; answers the process exit code (0, or 1 after a failure
    // such as a picture or dump that could not be written, or a widget not found).
    int run(const std::vector<ScriptCommand>& commands);
    void frame();

private:
    bool execute(const ScriptCommand& c);
    bool press(const ScriptCommand& c);
    MyApp& app_;
};
