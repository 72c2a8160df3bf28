/*
 * Records each call before handing it to its host, so a call that throws is still listed; a failed
 * package-name answer becomes nullopt.
 */
#include "app/HostBridge.h"

Host::Result HostBridge::android(const std::string& op, nlohmann::json args) {
    calls_.push_back({"BridgeJNI", op, args});
    return android_.call(op, args);
}

Host::Result HostBridge::ios(const std::string& op, nlohmann::json args) {
    calls_.push_back({"AppController", op, args});
    return ios_.call(op, args);
}

std::optional<std::string> HostBridge::getPackageName() {
    Host::Result r = ios("getPackageName");
    if (!r.ok) return std::nullopt;
    return r.value;
}
