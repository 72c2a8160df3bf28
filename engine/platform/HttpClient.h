#pragma once
// HttpClient: GET and POST, polled once per frame from the engine loop, so every event
// reaches its call-back on the main thread, in poll(). Each platform's backend implements
// it (desktop: engine/platform/desktop/HttplibHttpClient.cpp).
//
// TLS verification stays on; connect and total timeouts and a cap on the body size bound
// every request. Events: "progress" while data arrives, "completed" when a reply came
// (whatever its status), "failed" when the request did not complete. Each request gets at
// most one "progress" a poll, then exactly one terminal event. A call-back may start new
// requests (they run from the next poll on) but must not destroy the client; destroying it
// drops unfinished requests without calling back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpEvent {
    std::string name;           // "progress", "completed" or "failed"
    int errorCode = 0;          // the backend's error code; 0 when none
    std::string errorMessage;
    long statusCode = 0;        // HTTP status of a completed request
    std::string body;           // bytes of the body (text and bytes alike)
    std::size_t length() const { return body.size(); }
    std::string headers;        // the response headers as one text
};

struct HttpOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    bool noProxy = false;       // tests on loopback
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpEvent&)>;
    using Form = std::vector<std::pair<std::string, std::string>>;

    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void get(const std::string& url, Callback cb);
    void post(const std::string& url, const Form& form, Callback cb);
    // Drives the transfers and runs due call-backs; call once per frame.
    void poll();
    // Requests started and not yet finished.
    std::size_t outstanding() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
