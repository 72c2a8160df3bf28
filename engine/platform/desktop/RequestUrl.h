#pragma once
// The parts of an http or https address that the desktop HttpClient connects by, checked
// before anything goes out: a bad address fails its request instead of reaching the wire.
#include "engine/platform/desktop/HttpFailure.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "[user[:password]@]host[:port]", the host without the brackets of an IPv6 literal.
struct UrlAuthority {
    std::string userinfo;
    std::string host;
    int port = 0;  // 0: none given
};
std::optional<UrlAuthority> parseAuthority(std::string_view text);

struct RequestUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string target;  // path and query, at least "/"; the fragment is dropped
};

// The address's parts, or the failure that ends its request (malformed, or not http(s)).
std::optional<RequestUrl> parseRequestUrl(std::string_view url, HttpFailure& fault);

} // namespace engine
