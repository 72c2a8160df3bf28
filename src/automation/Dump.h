#pragma once
// The state of the application as JSON, for scripts, tests and bug reports.
#include "automation/Script.h"

#include <nlohmann/json.hpp>

class MyApp;

nlohmann::json dumpState(MyApp& app);
// The board fixtures of scripts ("board", "next"); answers false when no game screen exists.
bool applyFixture(MyApp& app, const ScriptCommand& c);
