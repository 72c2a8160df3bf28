/*
 * Chooses the proxy for one request by taking the first non-empty variable that fits the URL's
 * scheme, dropping it if the host is on the bypass list, and then splitting the value into host,
 * port and credentials. An empty result means either a direct connection or an unusable value.
 * Only `fault` tells these apart, and it is written on failure alone, so it must come in clear.
 */
#include "engine/platform/desktop/EnvironmentProxy.h"

#include <cctype>
#include <string_view>

namespace engine {
namespace {

// A variable set to the empty string counts as unset, so the search goes on to the next name.
const char* firstSet(const EnvironmentLookup& env, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = env(name);
        if (value && *value) return value;
    }
    return nullptr;
}

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A no_proxy entry names a host and every host under it ("example.com" and ".example.com"
// alike cover "www.example.com").
bool bypassed(const std::string& host, std::string_view noProxy) {
    while (!noProxy.empty()) {
        const auto comma = noProxy.find(',');
        std::string_view entry = trimmed(noProxy.substr(0, comma));
        // Without a comma the rest must be emptied here: npos + 1 wraps to 0, and substr(0) would
        // scan the same list forever.
        noProxy = comma == std::string_view::npos ? std::string_view() : noProxy.substr(comma + 1);
        if (entry == "*") return true;
        if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
        if (entry.empty() || entry.size() > host.size()) continue;
        const std::string_view tail = std::string_view(host).substr(host.size() - entry.size());
        const bool atLabel = entry.size() == host.size() || host[host.size() - entry.size() - 1] == '.';
        if (atLabel && sameText(tail, entry)) return true;
    }
    return false;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands; "p%40ss" becomes "p@ss".
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

constexpr int kDefaultProxyPort = 1080;  // libcurl's, for a proxy named without a port

} // namespace

std::optional<HttpProxy> proxyFromEnvironment(const RequestUrl& url, const EnvironmentLookup& env,
                                              HttpFailure& fault) {
    // Uppercase HTTP_PROXY is not read, since under CGI a request's Proxy header arrives in that
    // name.
    const char* value = url.scheme == "https" ? firstSet(env, {"https_proxy", "HTTPS_PROXY"})
                                              : firstSet(env, {"http_proxy"});
    if (!value) value = firstSet(env, {"all_proxy", "ALL_PROXY"});
    if (!value) return std::nullopt;
    if (const char* noProxy = firstSet(env, {"no_proxy", "NO_PROXY"}); noProxy && bypassed(url.host, noProxy))
        return std::nullopt;

    std::string_view text = value;
    if (const auto sep = text.find("://"); sep != std::string_view::npos) {
        if (!sameText(text.substr(0, sep), "http")) {
            fault = {kHttpProxyUnusable, "proxy \"" + std::string(value) + "\": only http:// proxies are supported"};
            return std::nullopt;
        }
        text.remove_prefix(sep + 3);
    }
    text = text.substr(0, text.find('/'));
    const auto authority = parseAuthority(text);
    if (!authority) {
        fault = {kHttpProxyUnusable, "proxy \"" + std::string(value) + "\" is malformed"};
        return std::nullopt;
    }
    HttpProxy proxy{authority->host, authority->port != 0 ? authority->port : kDefaultProxyPort, {}, {}};
    const std::string_view userinfo = authority->userinfo;
    const auto colon = userinfo.find(':');
    // The split comes before decoding, so an encoded colon (%3A) in the user name does not end it.
    proxy.user = percentDecoded(userinfo.substr(0, colon));
    if (colon != std::string_view::npos) proxy.password = percentDecoded(userinfo.substr(colon + 1));
    return proxy;
}

} // namespace engine
