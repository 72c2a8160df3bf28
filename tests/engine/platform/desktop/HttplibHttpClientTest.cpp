// HttpClient against real servers that the tests run on loopback in this process: plain HTTP,
// TLS and a proxy.
#include "engine/platform/HttpClient.h"

#include "engine/platform/desktop/HttpFailure.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using engine::HttpClient;
using engine::HttpEvent;
using engine::HttpOptions;

// Both time-outs are shorter than the 20 seconds of pollUntil, so a request that hangs should end
// as a "failed" event before the polling gives up. `noProxy` keeps proxy variables of the machine
// running the tests from diverting loopback requests.
HttpOptions loopbackOptions() {
    HttpOptions o;
    o.noProxy = true;
    o.connectTimeoutMs = 5000;
    o.totalTimeoutMs = 10000;
    return o;
}

// The events one request received, each with the number of the poll that delivered it.
struct Recorder {
    // Points at the fixture's `polls_`. It must be set before an event arrives, since the callback
    // dereferences it.
    const int* pollCount = nullptr;
    std::vector<std::pair<int, HttpEvent>> events;

    // The callback captures `this`, so take it from the Recorder in its final place, and keep that
    // Recorder alive and unmoved for as long as the client may deliver events.
    HttpClient::Callback callback() {
        return [this](const HttpEvent& e) { events.emplace_back(*pollCount, e); };
    }
    // Any event other than "progress" counts as terminal. The check for an empty list comes first
    // because `last()` needs at least one event.
    bool finished() const { return !events.empty() && events.back().second.name != "progress"; }
    const HttpEvent& last() const { return events.back().second; }
    std::size_t progressCount() const {
        std::size_t n = 0;
        for (const auto& [poll, e] : events) n += e.name == "progress";
        return n;
    }
    // Zero or more "progress" events, at most one a poll, then exactly one terminal event.
    void expectWellFormed() const {
        // A failed ASSERT leaves only this function, not the calling test.
        ASSERT_FALSE(events.empty());
        // Stops before the last event, which is checked separately below. A terminal event may
        // therefore share its poll with the progress event before it.
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            EXPECT_EQ(events[i].second.name, "progress") << "event " << i;
            EXPECT_EQ(events[i].second.errorCode, 0);
            // Equal poll numbers on neighbouring progress events, such as 7 and 7, mean that one
            // poll delivered two of them.
            if (i > 0 && events[i - 1].second.name == "progress") {
                EXPECT_NE(events[i - 1].first, events[i].first) << "two progress events in one poll";
            }
        }
        const std::string& name = last().name;
        EXPECT_TRUE(name == "completed" || name == "failed") << name;
    }
};

// A configured server listening on a loopback port on its own thread, until destroyed.
class RunningServer {
public:
    // Binds on the calling thread, so the port is known before the listening thread starts. The
    // server's routes should be registered by then, and the server must outlive this object, which
    // keeps only a reference.
    explicit RunningServer(httplib::Server& server) : server_(server) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // No thread is started after a failed bind; port() then gives 0 and the destructor has
        // nothing to join.
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only acts on a running server: wait until the listen loop has begun.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The order matters: listen_after_bind() returns only once the server is stopped, so joining
    // first would block for good.
    ~RunningServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;
    // Gives 0 both when the bind failed and when the listen loop never started, so callers need a
    // single check for a port above 0.
    int port() const { return server_.is_running() ? port_ : 0; }

private:
    httplib::Server& server_;
    std::thread thread_;
    int port_ = 0;
};

// Sets an environment variable (or unsets it, for null) for the scope, then unsets it.
class ScopedEnv {
public:
    // Keeps the pointer to the name rather than a copy, so the name must outlive the object; the
    // callers pass literals. setenv copies the value, and its last argument makes it replace an
    // existing one.
    ScopedEnv(const char* name, const std::string* value) : name_(name) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() { ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// Each test gets its own server and counters. The route handlers run on the server's threads, so
// what they share with the test body is either guarded by `mutex_` or atomic.
class HttpClientTest : public ::testing::Test {
protected:
    // Registers every route before the RunningServer is created, so the handler tables do not
    // change while requests are being served.
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(), "application/octet-stream");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // Held while both fields are written; the test takes the same lock to read them.
            std::lock_guard lock(mutex_);
            received_.assign(req.params.begin(), req.params.end());
            contentType_ = req.get_header_value("Content-Type");
            res.set_content("ok", "text/plain");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Answers only when the test ends (or after a long safety wait).
            std::unique_lock lock(mutex_);
            // Tells the test that the request has really reached the server.
            stallStarted_ = true;
            // The wait gives up `mutex_` while it sleeps, so the test can still lock it to read
            // the flags. The predicate covers a release that came before the wait began.
            releaseCv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            stallEnded_ = true;
            res.set_content("late", "text/plain");
        });
        // A chunked body (no Content-Length) of n bytes, sent in pieces of 1000.
        server_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.get_param_value("n"));
            // The provider is called again and again, with `offset` counting the body bytes
            // already sent, until it calls done() or returns false.
            res.set_chunked_content_provider(
                "application/octet-stream", [total](std::size_t offset, httplib::DataSink& sink) {
                    // The last piece is cut to what remains: for n=10001, ten pieces of 1000 bytes
                    // are followed by one of a single byte.
                    const std::string piece(std::min<std::size_t>(1000, total - offset), 'x');
                    if (!sink.write(piece.data(), piece.size())) return false;
                    // Ends the body together with its last piece: for n=10000 that is the piece at
                    // offset 9000.
                    if (offset + piece.size() >= total) sink.done();
                    return true;
                });
        });

        // n bytes, one every `ms` milliseconds: a slow server, or one that trickles.
        server_.Get("/trickle", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.get_param_value("n"));
            const auto pause = std::chrono::milliseconds(std::stoi(req.get_param_value("ms")));
            res.set_chunked_content_provider(
                "text/plain", [total, pause](std::size_t offset, httplib::DataSink& sink) {
                    // The pause comes before every byte, the first included, so n=5 with ms=40
                    // takes at least 200 ms.
                    std::this_thread::sleep_for(pause);
                    if (!sink.write("x", 1)) return false;
                    if (offset + 1 >= total) sink.done();
                    return true;
                });
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            // Counts every request, including the first one, which is not itself the result of a
            // redirect.
            ++loopHits_;
            res.set_redirect("/loop");
        });
        running_ = std::make_unique<RunningServer>(server_);
        port_ = running_->port();
        ASSERT_GT(port_, 0);
    }

    // Releases the /stall handlers before the server is stopped. In the other order, joining the
    // server's thread could wait for a handler that sits out its 30 seconds.
    void TearDown() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        releaseCv_.notify_all();
        running_.reset();
    }

    // Called from both the server's threads and the test. The initialisation of a function's
    // static runs once and is thread-safe, and the body does not change afterwards.
    static const std::string& bigBody() {
        static const std::string body = [] {
            std::string b;
            // The repeating alphabet makes lost or swapped pieces visible, which a body of one
            // repeated character would not.
            for (int i = 0; i < 300000; ++i) b += static_cast<char>('a' + i % 26);
            return b;
        }();
        return body;
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // All recorders of a test share the one poll counter, so their event numbers can be compared
    // with each other.
    Recorder recorder() { return Recorder{&polls_, {}}; }

    // Polls until `done` holds; the real-time bound only keeps a broken build from hanging.
    bool pollUntil(HttpClient& client, const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Counted before the poll, so that events delivered during it carry its number.
            ++polls_;
            client.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A few more polls after the end: nothing may arrive any more.
    void pollMore(HttpClient& client, int n = 20) {
        for (int i = 0; i < n; ++i) {
            ++polls_;
            client.poll();
        }
    }

    // Declared before `running_`, which holds a reference to it.
    httplib::Server server_;
    std::unique_ptr<RunningServer> running_;
    int port_ = 0;
    // Atomic because handlers increment it on server threads while the test reads it without the
    // lock.
    std::atomic<int> loopHits_{0};
    // This flag, `stallEnded_`, `released_` and the two received-form fields below are guarded by
    // `mutex_`.
    bool stallStarted_ = false;
    bool stallEnded_ = false;
    int polls_ = 0;
    std::mutex mutex_;
    std::condition_variable releaseCv_;
    bool released_ = false;
    std::vector<std::pair<std::string, std::string>> received_;
    std::string contentType_;
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndHeadersOfConcurrentRequests) {
    HttpClient client(loopbackOptions());
    Recorder small = recorder(), big = recorder();
    // Both requests are started before the first poll, so they are outstanding together.
    client.get(url("/hello"), small.callback());
    client.get(url("/big"), big.callback());
    EXPECT_EQ(client.outstanding(), 2u);
    ASSERT_TRUE(pollUntil(client, [&] { return small.finished() && big.finished(); }));
    pollMore(client);
    EXPECT_EQ(client.outstanding(), 0u);

    small.expectWellFormed();
    big.expectWellFormed();
    const HttpEvent& s = small.last();
    EXPECT_EQ(s.name, "completed");
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_EQ(s.statusCode, 200);
    EXPECT_EQ(s.body, "hello world");
    EXPECT_EQ(s.length(), 11u);
    // rfind with position 0 can match only at the start, which makes this a "starts with" check.
    EXPECT_EQ(s.headers.rfind("HTTP/1.1 200", 0), 0u) << s.headers;
    EXPECT_NE(s.headers.find("X-Test: yes\r\n"), std::string::npos) << s.headers;

    const HttpEvent& b = big.last();
    EXPECT_EQ(b.name, "completed");
    EXPECT_EQ(b.statusCode, 200);
    // Compared inside EXPECT_TRUE so that a failure prints the length instead of two bodies of
    // 300000 bytes.
    EXPECT_TRUE(b.body == bigBody()) << "body of " << b.length() << " bytes differs";
    EXPECT_GE(big.progressCount(), 1u);
}

TEST_F(HttpClientTest, RedirectIsFollowedAndHeadersAreThoseOfTheFinalReply) {
    HttpClient client(loopbackOptions());
    Recorder r = recorder();
    client.get(url("/moved"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "completed");
    EXPECT_EQ(r.last().statusCode, 200);
    EXPECT_EQ(r.last().body, "hello world");
    // The redirect helper answers with status 302 by default, so finding that number would mean
    // that the first reply's headers were kept.
    EXPECT_EQ(r.last().headers.find("302"), std::string::npos) << r.last().headers;
}

TEST_F(HttpClientTest, PostFormValuesArriveDecoded) {
    // The values hold characters that have a meaning in a form body: an unescaped '&' or '=' would
    // split a field, and '+' would be read as a space. An empty value must arrive as well.
    const HttpClient::Form form = {
        {"reqestId", "1001"},
        {"tricky", "a&b=c d+e%"},
        {"utf8", "caf\xC3\xA9 \xE6\x97\xA5"},
        {"name with space&", "x"},
        {"empty", ""},
    };
    HttpClient client(loopbackOptions());
    Recorder r = recorder();
    client.post(url("/form"), form, r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "completed");
    EXPECT_EQ(r.last().body, "ok");

    std::lock_guard lock(mutex_);
    EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");
    // Both sides are sorted, because the server's parameter container need not keep the order in
    // which the fields were sent.
    auto sorted = form;
    std::sort(sorted.begin(), sorted.end());
    auto got = received_;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted);
}

TEST_F(HttpClientTest, ErrorStatusIsACompletedReply) {
    HttpClient client(loopbackOptions());
    Recorder r = recorder();
    // No route matches this path, so the server itself answers 404. The exchange still worked,
    // hence the error code of 0.
    client.get(url("/no/such/page"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "completed");
    EXPECT_EQ(r.last().statusCode, 404);
    EXPECT_EQ(r.last().errorCode, 0);
}

// A TCP port on loopback that is bound but not listening: connecting to it is refused.
class UnlistenedPort {
public:
    // The address is zeroed, so the bind asks for port 0 and the kernel picks a free one, which
    // getsockname reads back. Keeping the descriptor open reserves the port. If any call fails,
    // `port_` stays 0.
    UnlistenedPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
            port_ = ntohs(a.sin_port);
        }
    }
    ~UnlistenedPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(HttpClientTest, RequestsThatCannotCompleteFailWithTheirErrorCode) {
    UnlistenedPort closed;
    ASSERT_GT(closed.port(), 0);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/";
    // Apart from the refused connection, these URLs are to be rejected for their form: no host, no
    // scheme, a port above 65535, a raw space, a line break that would add a header, a user name,
    // and a scheme that is not supported.
    const struct {
        std::string url;
        int code;
    } cases[] = {
        {refused, engine::kHttpCouldntConnect},
        {"http://", engine::kHttpUrlMalformed},
        {"127.0.0.1/hello", engine::kHttpUrlMalformed},
        {"http://127.0.0.1:99999/", engine::kHttpUrlMalformed},
        {"http://127.0.0.1:" + std::to_string(port_) + "/hello world", engine::kHttpUrlMalformed},
        {"http://127.0.0.1:" + std::to_string(port_) + "/a\r\nX-Injected: 1", engine::kHttpUrlMalformed},
        {"http://user@127.0.0.1:" + std::to_string(port_) + "/hello", engine::kHttpUrlMalformed},
        {"ftp://127.0.0.1:" + std::to_string(port_) + "/", engine::kHttpUnsupportedProtocol},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpClient client(loopbackOptions());
        Recorder r = recorder();
        client.get(c.url, r.callback());
        // Even a URL that cannot be used counts as outstanding after get(); its failure arrives
        // later, through poll().
        EXPECT_EQ(client.outstanding(), 1u);
        ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
        pollMore(client);
        // The failure is the only event: no progress before it, and nothing from the extra polls
        // after it.
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.last().name, "failed");
        EXPECT_EQ(r.last().errorCode, c.code);
        EXPECT_NE(r.last().errorMessage, "");
        EXPECT_EQ(client.outstanding(), 0u);
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersHitsTheTotalTimeout) {
    HttpOptions o = loopbackOptions();
    // Far below the 30 seconds for which /stall may hold its answer, and below the connect
    // time-out, which stays at 5000.
    o.totalTimeoutMs = 300;
    HttpClient client(o);
    Recorder r = recorder();
    client.get(url("/stall"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "failed");
    EXPECT_EQ(r.last().errorCode, engine::kHttpTimedOut);
    // Leaves out the first letter so that both "Timeout" and "timeout" match.
    EXPECT_NE(r.last().errorMessage.find("imeout"), std::string::npos) << r.last().errorMessage;
}

TEST_F(HttpClientTest, ChunkedBodyIsCappedAtMaxBodyBytes) {
    HttpOptions o = loopbackOptions();
    o.maxBodyBytes = 10000;
    HttpClient client(o);
    Recorder atCap = recorder(), overCap = recorder();
    // The cap is inclusive: exactly 10000 bytes pass and one more fails. Without a Content-Length
    // the excess shows only as the body arrives.
    client.get(url("/chunked?n=10000"), atCap.callback());
    client.get(url("/chunked?n=10001"), overCap.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return atCap.finished() && overCap.finished(); }));

    atCap.expectWellFormed();
    EXPECT_EQ(atCap.last().name, "completed");
    EXPECT_EQ(atCap.last().length(), 10000u);

    overCap.expectWellFormed();
    EXPECT_EQ(overCap.last().name, "failed");
    EXPECT_EQ(overCap.last().errorCode, engine::kHttpBodyTooLarge);
    EXPECT_NE(overCap.last().errorMessage.find("10000"), std::string::npos)
        << overCap.last().errorMessage;
}

TEST_F(HttpClientTest, RetryStartedFromInsideACallbackCompletes) {
    UnlistenedPort closed;
    ASSERT_GT(closed.port(), 0);
    HttpClient client(loopbackOptions());
    Recorder retry = recorder();
    // 99 is a value that neither count can reach here, so a callback that never ran would fail the
    // checks below.
    std::size_t outstandingInCallback = 99, outstandingAfterRetry = 99;
    client.get("http://127.0.0.1:" + std::to_string(closed.port()) + "/", [&](const HttpEvent& e) {
        if (e.name == "progress") return;
        // Expected to be 0: the finished request is no longer counted by the time its callback
        // runs.
        outstandingInCallback = client.outstanding();
        // Starts a request while the client is still inside poll(), so the client has to accept
        // new work during delivery.
        client.get(url("/hello"), retry.callback());
        outstandingAfterRetry = client.outstanding();
    });
    ASSERT_TRUE(pollUntil(client, [&] { return retry.finished(); }));
    EXPECT_EQ(outstandingInCallback, 0u);
    EXPECT_EQ(outstandingAfterRetry, 1u);
    retry.expectWellFormed();
    EXPECT_EQ(retry.last().name, "completed");
    EXPECT_EQ(retry.last().body, "hello world");
    EXPECT_EQ(client.outstanding(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsUnfinishedRequestsSilently) {
    bool called = false;
    {
        HttpClient client(loopbackOptions());
        client.get(url("/stall"), [&](const HttpEvent& e) {
            if (e.name != "progress") called = true;
        });
        // Waits for the handler to start, so the client is destroyed with a request truly in
        // progress rather than one not yet sent.
        ASSERT_TRUE(pollUntil(client, [&] {
            std::lock_guard lock(mutex_);
            return stallStarted_;
        }));
        pollMore(client);
        EXPECT_EQ(client.outstanding(), 1u);
    }
    // The callback captures `called` by reference, so the flag lives outside the client's scope
    // and can be checked after its destruction.
    EXPECT_FALSE(called);
    std::lock_guard lock(mutex_);
    EXPECT_FALSE(stallEnded_) << "the client waited for its server";
}

TEST_F(HttpClientTest, SlowServerWithinTheTotalTimeoutCompletesWithProgress) {
    HttpClient client(loopbackOptions());
    Recorder r = recorder();
    client.get(url("/trickle?n=5&ms=40"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "completed");
    EXPECT_EQ(r.last().body, "xxxxx");
    // The five bytes are spread over at least 200 ms while the client is polled about every
    // millisecond, so they cannot all fall into one progress event.
    EXPECT_GE(r.progressCount(), 2u);
    EXPECT_EQ(r.events.front().second.statusCode, 200) << "progress carries the status";
}

// Each byte comes well within the read time-out; only the total one ends the request.
TEST_F(HttpClientTest, TricklingServerHitsTheTotalTimeout) {
    HttpOptions o = loopbackOptions();
    // The whole body would need 100 times 50 ms, or 5 seconds, so the limit strikes after a
    // handful of bytes.
    o.totalTimeoutMs = 400;
    HttpClient client(o);
    Recorder r = recorder();
    client.get(url("/trickle?n=100&ms=50"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    pollMore(client);
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "failed");
    EXPECT_EQ(r.last().errorCode, engine::kHttpTimedOut);
    // The headers had arrived before the time-out, so the failed event still carries their status.
    EXPECT_EQ(r.last().statusCode, 200);
    EXPECT_GE(r.progressCount(), 1u);
    EXPECT_EQ(client.outstanding(), 0u);
}

TEST_F(HttpClientTest, RedirectLoopEndsAfterFiveRedirects) {
    HttpClient client(loopbackOptions());
    Recorder r = recorder();
    client.get(url("/loop"), r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    r.expectWellFormed();
    EXPECT_EQ(r.last().name, "failed");
    EXPECT_EQ(r.last().errorCode, engine::kHttpTooManyRedirects);
    // The first request plus five followed redirects make six hits; the sixth redirect reply is
    // not followed.
    EXPECT_EQ(loopHits_, 6);
}

// A listening socket whose accept queue is full: the kernel drops further connection
// attempts, so a connect hangs until the client's connect time-out.
class FullBacklog {
public:
    FullBacklog() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The steps run in order and stop at the first failure, which leaves `port_` at 0 for the
        // test to notice. The backlog of 0 keeps the accept queue as short as the kernel allows.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        // Nobody calls accept, so these connections fill the queue. They are non-blocking because
        // those that find it full would otherwise hang right here, and they stay open to keep
        // their places.
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), len);
            fillers_.push_back(fd);
        }
        // Gives the kernel time to finish the handshakes before the port is handed out.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port_ = ntohs(a.sin_port);
    }
    ~FullBacklog() {
        for (const int fd : fillers_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;
    int port() const { return port_; }

private:
    int listener_;
    std::vector<int> fillers_;
    int port_ = 0;
};

TEST_F(HttpClientTest, ServerThatNeverAcceptsHitsTheConnectTimeout) {
    FullBacklog full;
    ASSERT_GT(full.port(), 0);
    HttpOptions o = loopbackOptions();
    // Much shorter than the total time-out of 10000, so it is the connect limit that ends the
    // request. Both limits report the same error code.
    o.connectTimeoutMs = 300;
    HttpClient client(o);
    Recorder r = recorder();
    client.get("http://127.0.0.1:" + std::to_string(full.port()) + "/", r.callback());
    ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.last().name, "failed");
    EXPECT_EQ(r.last().errorCode, engine::kHttpTimedOut) << r.last().errorMessage;
}

TEST_F(HttpClientTest, TlsNeedsACertificateTrustedForTheHostName) {
    // The macro must expand to a string literal, since it is joined to the path at compile time.
    const std::string dir = TILVANE_SOURCE_DIR "/tests/engine/platform/desktop/tls/";
    httplib::SSLServer tls((dir + "localhost.pem").c_str(), (dir + "localhost-key.pem").c_str());
    ASSERT_TRUE(tls.is_valid());
    tls.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    RunningServer running(tls);
    ASSERT_GT(running.port(), 0);
    const std::string ca = dir + "ca.pem";
    // The same server serves all three cases; only the trusted CA file and the host name in the
    // URL vary. The third reaches the same server by its address, which the certificate must not
    // cover.
    const struct {
        const char* what;
        const std::string* trusted;  // the CA file OpenSSL reads instead of the system's; null: the system's
        std::string host;
        std::string outcome;
    } cases[] = {
        {"trusted, for this host", &ca, "localhost", "completed"},
        {"not in the system's store", nullptr, "localhost", "failed"},
        {"trusted, for another host", &ca, "127.0.0.1", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the client is created and, being declared first, unset only after the client
        // is gone. Each case thus starts without the previous one's setting.
        ScopedEnv trust("SSL_CERT_FILE", c.trusted);
        HttpClient client(loopbackOptions());
        Recorder r = recorder();
        client.get("https://" + c.host + ":" + std::to_string(running.port()) + "/hello", r.callback());
        ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
        r.expectWellFormed();
        EXPECT_EQ(r.last().name, c.outcome) << r.last().errorMessage;
        if (c.outcome == "completed") EXPECT_EQ(r.last().body, "secret");
        else EXPECT_EQ(r.last().errorCode, engine::kHttpCertificateRefused) << r.last().errorMessage;
    }
}

TEST_F(HttpClientTest, ProxyFromTheEnvironmentCarriesRequestsUnlessBypassed) {
    httplib::Server proxy;
    std::mutex seenMutex;
    std::string seenHost;
    // The pattern matches any path, so the proxy answers by itself and forwards nothing.
    proxy.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(seenMutex);
        seenHost = req.get_header_value("Host");
        res.set_content("via proxy", "text/plain");
    });
    // Declared after the server, the mutex and the string that the handler uses, so it is
    // destroyed first and joins its thread while they still exist.
    RunningServer running(proxy);
    ASSERT_GT(running.port(), 0);
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(running.port());
    // Stays set for both halves of the test, so the second half shows that `noProxy` wins over a
    // variable that is present.
    ScopedEnv env("http_proxy", &proxyUrl);
    {
        HttpOptions o = loopbackOptions();
        o.noProxy = false;
        HttpClient client(o);
        Recorder r = recorder();
        // Names under .invalid are reserved and never resolve, so an answer can come only through
        // the proxy. The Host header must still name the target and not the proxy.
        client.get("http://proxied.invalid/hello", r.callback());
        ASSERT_TRUE(pollUntil(client, [&] { return r.finished(); }));
        EXPECT_EQ(r.last().body, "via proxy") << r.last().errorMessage;
        std::lock_guard lock(seenMutex);
        EXPECT_EQ(seenHost, "proxied.invalid");
    }
    HttpClient bypassing(loopbackOptions());
    Recorder direct = recorder();
    bypassing.get(url("/hello"), direct.callback());
    ASSERT_TRUE(pollUntil(bypassing, [&] { return direct.finished(); }));
    EXPECT_EQ(direct.last().body, "hello world");
}

} // namespace
