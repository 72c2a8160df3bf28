#pragma once
// DesktopHost: stands in for a phone's host on desktop builds and in tests. It logs each
// call as one line and, asked for the package name, answers the configured one.
#include "app/HostBridge.h"

namespace engine { class Log; }

class DesktopHost : public Host {
public:
    DesktopHost(std::string name, engine::Log& log, std::string packageName)
        : name_(std::move(name)), log_(log), package_(std::move(packageName)) {}
    Result call(const std::string& op, const nlohmann::json& args) override;

private:
    std::string name_;
    engine::Log& log_;
    std::string package_;
};
