/*
 * Splits an address by successive cuts: scheme, then fragment, then authority, and what remains
 * becomes the request target. parseRequestUrl screens the whole text for unsendable bytes before
 * any cut and hands the authority to parseAuthority, which leaves the digits to parsePort. Failure
 * travels up as an empty optional, and parseRequestUrl alone turns it into a code and text in
 * `fault`, which stays untouched on success.
 */
#include "engine/platform/desktop/RequestUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Spaces and control bytes would break the request line; such an address is refused whole.
bool hasUnsendableByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes;
        // the cast lets UTF-8 through.
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7f;
    });
}

std::optional<int> parsePort(std::string_view digits) {
    // Five digits at most keep the sum at 99999 or less, so it cannot overflow an int.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::optional<UrlAuthority> parseAuthority(std::string_view text) {
    UrlAuthority out;
    // The last '@' divides, so an '@' inside the user part stays there.
    if (const auto at = text.rfind('@'); at != std::string_view::npos) {
        out.userinfo = std::string(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(text.substr(1, close - 1));
        rest = text.substr(close + 1);
    } else {
        const auto colon = text.find(':');
        out.host = std::string(text.substr(0, colon));
        // The colon stays in `rest`: "host:" is then refused for its empty port, while "host"
        // alone leaves port 0.
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    if (out.host.empty()) return std::nullopt;
    if (!rest.empty()) {
        if (rest.front() != ':') return std::nullopt;
        const auto port = parsePort(rest.substr(1));
        if (!port) return std::nullopt;
        out.port = *port;
    }
    return out;
}

std::optional<RequestUrl> parseRequestUrl(std::string_view url, HttpFailure& fault) {
    auto malformed = [&](const std::string& why) {
        fault = {kHttpUrlMalformed, "malformed address: " + why};
        return std::nullopt;
    };
    if (hasUnsendableByte(url)) return malformed("it holds a space or a control character");
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return malformed("no scheme");
    RequestUrl out;
    out.scheme = lower(url.substr(0, sep));
    if (out.scheme != "http" && out.scheme != "https") {
        fault = {kHttpUnsupportedProtocol, "unsupported protocol \"" + out.scheme + "\" (only http and https)"};
        return std::nullopt;
    }
    std::string_view rest = url.substr(sep + 3);
    // Cut before the path is sought, so a '/' or '?' inside the fragment is not taken for its
    // start.
    rest = rest.substr(0, rest.find('#'));
    const auto pathStart = rest.find_first_of("/?");
    const auto authority = parseAuthority(rest.substr(0, pathStart));
    if (!authority) return malformed("no host, or a bad port");
    if (!authority->userinfo.empty()) return malformed("user names in addresses are not supported");
    out.host = authority->host;
    // parsePort refuses 0, so 0 here can only mean that no port was given.
    out.port = authority->port != 0 ? authority->port : (out.scheme == "https" ? 443 : 80);
    out.target = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    if (out.target.front() == '?') out.target = "/" + out.target;
    return out;
}

} // namespace engine
