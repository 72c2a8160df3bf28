/*
 * Answers success with an empty value for operations other than getPackageName, which fails when
 * the configured name is empty.
 */
#include "app/DesktopHost.h"

#include "engine/platform/Log.h"

Host::Result DesktopHost::call(const std::string& op, const nlohmann::json& args) {
    log_.info("host " + name_ + "." + op + " " + args.dump());
    if (op == "getPackageName") return {!package_.empty(), package_};
    return {true, ""};
}
