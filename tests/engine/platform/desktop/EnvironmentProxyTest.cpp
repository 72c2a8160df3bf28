// The proxy chosen from the environment for an address, as libcurl chooses it.
#include "engine/platform/desktop/EnvironmentProxy.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using engine::HttpFailure;
using engine::HttpProxy;

// Cases without credentials expect an empty user and password, and since the loop compares both
// fields, a proxy that gains unexpected credentials fails too.
std::optional<HttpProxy> via(const std::string& host, int port, const std::string& user = "",
                             const std::string& password = "") {
    return HttpProxy{host, port, user, password};
}

TEST(EnvironmentProxy, ChoosesTheVariableOfTheSchemeAndHonoursNoProxy) {
    using Env = std::map<std::string, std::string>;
    // An empty `want` means a direct connection. In the last case %40 and %3A must be decoded only
    // after the value is split at its real ':' and '@', giving "us@er" and "pa:ss", and the host
    // loses its brackets.
    const struct {
        const char* what;
        std::string url;
        Env env;
        std::optional<HttpProxy> want;
    } cases[] = {
        {"http_proxy for http", "http://a.test/", {{"http_proxy", "proxy.test:3128"}}, via("proxy.test", 3128)},
        {"no upper-case HTTP_PROXY", "http://a.test/", {{"HTTP_PROXY", "proxy.test:3128"}}, std::nullopt},
        {"HTTPS_PROXY for https", "https://a.test/", {{"HTTPS_PROXY", "http://p.test:8080/"}}, via("p.test", 8080)},
        {"http_proxy is not for https", "https://a.test/", {{"http_proxy", "p.test:1"}}, std::nullopt},
        {"all_proxy without a port", "https://a.test/", {{"all_proxy", "p2.test"}}, via("p2.test", 1080)},
        {"the scheme's before all_proxy", "http://a.test/",
         {{"http_proxy", "p.test:1"}, {"ALL_PROXY", "q.test:2"}}, via("p.test", 1)},
        {"no_proxy names the domain", "http://www.example.com/",
         {{"http_proxy", "p.test:1"}, {"no_proxy", "localhost, .example.com"}}, std::nullopt},
        {"no_proxy is not a suffix of text", "http://notexample.com/",
         {{"http_proxy", "p.test:1"}, {"NO_PROXY", "example.com"}}, via("p.test", 1)},
        {"no_proxy star", "http://a.test/", {{"http_proxy", "p.test:1"}, {"no_proxy", "*"}}, std::nullopt},
        {"credentials and an IPv6 proxy", "http://a.test/",
         {{"http_proxy", "http://us%40er:pa%3Ass@[::1]:8888"}}, via("::1", 8888, "us@er", "pa:ss")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpFailure fault;
        const auto url = engine::parseRequestUrl(c.url, fault);
        ASSERT_TRUE(url);
        // The lookup behaves like getenv: null for an unset variable, otherwise a pointer into the
        // string held by `c.env`, which outlives the call.
        const auto proxy = engine::proxyFromEnvironment(*url, [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        }, fault);
        // Finding no proxy is not an error: the code has to stay 0 in the cases that expect a
        // direct connection as well.
        EXPECT_EQ(fault.code, 0) << fault.message;
        // Stops here on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(proxy.has_value(), c.want.has_value());
        if (!proxy) continue;
        EXPECT_EQ(proxy->host, c.want->host);
        EXPECT_EQ(proxy->port, c.want->port);
        EXPECT_EQ(proxy->user, c.want->user);
        EXPECT_EQ(proxy->password, c.want->password);
    }
}

TEST(EnvironmentProxy, AProxyThatCannotBeUsedIsAFailure) {
    // In turn: a scheme that is refused, a port that is not a number, and a URL without a host.
    for (const char* value : {"socks5://p.test:1080", "http://p.test:notaport", "http://"}) {
        SCOPED_TRACE(value);
        HttpFailure fault;
        const auto url = engine::parseRequestUrl("http://a.test/", fault);
        ASSERT_TRUE(url);
        const auto proxy = engine::proxyFromEnvironment(*url, [&](const char* name) {
            return std::string(name) == "http_proxy" ? value : nullptr;
        }, fault);
        // An empty result alone would look like "connect directly", so the fault code is what
        // tells the two apart.
        EXPECT_FALSE(proxy);
        EXPECT_EQ(fault.code, engine::kHttpProxyUnusable);
        // The message has to quote the variable's value as it was set.
        EXPECT_NE(fault.message.find(value), std::string::npos) << fault.message;
    }
}

} // namespace
