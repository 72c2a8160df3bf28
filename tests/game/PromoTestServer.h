#pragma once
// Loopback fixtures of the promotion tests: a promotion server run in the test process
// (every request recorded, replies set by the test), a socket that accepts connections and
// never answers, and the settings file that points the game at them.
#include "GameHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace promo_test {

// The 41 printable characters of the test deployment's signing secret.
inline const std::string kSecret = "t3st-Secret_0123456789abcdefghijklmnopqrs";
inline constexpr const char* kScript = "/morvessa/Network.php";

// A promotion server on 127.0.0.1 (any free port), answering from the test's handlers on
// its own threads. Hits are numbered from a counter that several servers may share, so a
// test sees the order of requests across endpoints.
class Server {
public:
    struct Hit {
        int seq = 0;
        std::string method;
        std::string target;  // path and raw query, as sent
        std::map<std::string, std::string> params;  // form values or query fields, decoded
        std::string param(const std::string& k) const {
            auto it = params.find(k);
            return it == params.end() ? std::string("<absent>") : it->second;
        }
    };
    using Handler = std::function<void(const Hit&, httplib::Response&)>;

    explicit Server(std::atomic<int>* sequence = nullptr) : seq_(sequence ? sequence : &ownSeq_) {
        auto handle = [this](bool post) {
            return [this, post](const httplib::Request& req, httplib::Response& res) {
                Hit hit;
                hit.seq = ++*seq_;
                hit.method = req.method;
                hit.target = req.target;
                for (const auto& [k, v] : req.params) hit.params[k] = v;
                Handler h;
                {
                    std::lock_guard lock(mutex_);
                    hits_.push_back(hit);
                    h = post ? post_ : get_;
                }
                if (h) h(hit, res);
                else res.status = 404;
            };
        };
        server_.Post(kScript, handle(true));
        server_.Get(R"(/.*)", handle(false));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool ok() const { return port_ > 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string endpoint() const { return base() + kScript; }

    void onPost(Handler h) {
        std::lock_guard lock(mutex_);
        post_ = std::move(h);
    }
    void onGet(Handler h) {
        std::lock_guard lock(mutex_);
        get_ = std::move(h);
    }
    std::vector<Hit> hits() const {
        std::lock_guard lock(mutex_);
        return hits_;
    }
    std::vector<Hit> hitsOf(const std::string& reqestId) const {
        std::vector<Hit> out;
        for (const Hit& h : hits())
            if (h.param("reqestId") == reqestId) out.push_back(h);
        return out;
    }
    std::size_t count(const std::string& reqestId) const { return hitsOf(reqestId).size(); }

private:
    std::atomic<int> ownSeq_{0};
    std::atomic<int>* seq_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Hit> hits_;
    Handler post_, get_;
};

// A listening socket on loopback that never accepts: connections complete in the kernel's
// backlog and no byte ever comes back, so only the client's timeout ends a request.
class SilentSocket {
public:
    SilentSocket() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool ok() const { return port_ > 0; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// An address on loopback where the connection is refused: nothing serves port 1 there, and a
// bind to any free port never picks it, so no other test can take it meanwhile.
inline std::string refusedAddress() { return "http://127.0.0.1:1"; }

// A list reply: {"ret":0,"msg":[entries]}.
inline std::string listReply(const nlohmann::json& entries) {
    return nlohmann::json{{"ret", 0}, {"msg", entries}}.dump();
}

inline nlohmann::json entry(const std::string& appName, const std::string& imgName, const std::string& downFileLink) {
    return {{"appName", appName},
            {"imgName", imgName},
            {"downFileLink", downFileLink},
            {"link_android", "https://example.com/android/" + appName},
            {"link_ios", "https://example.com/ios/" + appName}};
}

inline void reply(httplib::Response& res, const std::string& body, int status = 200) {
    res.status = status;
    res.set_content(body, "application/json");
}

// Writes settings.json with the endpoints and secret into the folder; answers its path.
inline std::string writeSettings(const std::string& dir, const std::string& primary, const std::string& fallback,
                                 const std::string& secret = kSecret) {
    const std::string path = dir + "settings.json";
    std::ofstream(path) << nlohmann::json{{"promoPrimary", primary}, {"promoFallback", fallback}, {"promoSecret", secret}}.dump();
    return path;
}

// Steps frames (with short real sleeps, so loopback replies can arrive) until the condition
// holds; false when it never did within the bound.
inline bool pumpUntil(GameHarness& h, const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Steps frames until every request of the app has ended, then a few more so that retries
// started by the last reply would have been sent and seen.
inline bool settle(GameHarness& h, int quietFrames = 20) {
    for (int round = 0; round < 3000; ++round) {
        if (!pumpUntil(h, [&] { return h.app().http().outstanding() == 0; })) return false;
        bool quiet = true;
        for (int i = 0; i < quietFrames && quiet; ++i) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            quiet = h.app().http().outstanding() == 0;
        }
        if (quiet) return true;
    }
    return false;
}

inline int countLines(const engine::Log& log, const std::string& exact) {
    int n = 0;
    for (const auto& l : log.captured()) n += l == exact;
    return n;
}

} // namespace promo_test
