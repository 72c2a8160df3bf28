#pragma once
// The proxy a request goes through, read from the environment the way libcurl reads it:
// http_proxy for http, https_proxy (or HTTPS_PROXY) for https, else all_proxy (or ALL_PROXY);
// none for a host that no_proxy (or NO_PROXY) names, "*" naming every host.
#include "engine/platform/desktop/RequestUrl.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct HttpProxy {
    std::string host;
    int port = 0;
    std::string user;      // for basic authentication; empty for none
    std::string password;
};

// The value of an environment variable, or null when unset (getenv, or a table in tests).
using EnvironmentLookup = std::function<const char*(const char*)>;

// The proxy for `url`, none, or `fault` set when the variable names one that cannot be used
// (not an http:// proxy, or malformed).
std::optional<HttpProxy> proxyFromEnvironment(const RequestUrl& url, const EnvironmentLookup& env,
                                              HttpFailure& fault);

} // namespace engine
