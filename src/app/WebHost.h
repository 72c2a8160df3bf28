#pragma once
// WebHost: the host of the web build. Every call is logged and answered as on the desktop; the
// share operations also hand the best score to the page (web/page.js), which opens the
// browser's share sheet, or copies the game's address with a short message where there is none.
#include "app/DesktopHost.h"

class WebHost : public Host {
public:
    WebHost(std::string name, engine::Log& log, std::string packageName)
        : logged_(std::move(name), log, std::move(packageName)) {}
    Result call(const std::string& op, const nlohmann::json& args) override;

private:
    DesktopHost logged_;
};
