#pragma once
// The command line of the tilvane executable.
#include "app/AppOptions.h"

#include <string>
#include <vector>

struct OptionsParse {
    AppOptions options;
    bool help = false;
    bool version = false;
    std::string error;  // empty when every option is good
};

OptionsParse parseOptions(const std::vector<std::string>& args);
const char* usageText();
