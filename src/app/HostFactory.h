#pragma once
// The host a platform gives the bridge for a phone host's name: the desktop stand-in, or on
// the web one that also answers the share operations with the browser's share sheet.
#include "app/HostBridge.h"

#include <memory>
#include <string>

namespace engine { class Log; }

std::unique_ptr<Host> makeHost(std::string name, engine::Log& log, std::string packageName);
