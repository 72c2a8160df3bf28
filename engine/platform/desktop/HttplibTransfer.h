#pragma once
// One request of the desktop HttpClient, run by cpp-httplib's blocking client on a worker
// thread of its own and shared (through a shared_ptr) with the client on the main thread,
// which polls what it has done. The worker never calls the game: it only records.
#include "engine/platform/HttpClient.h"
#include "engine/platform/desktop/EnvironmentProxy.h"
#include "engine/platform/desktop/RequestUrl.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

struct TransferRequest {
    RequestUrl url;
    std::optional<HttpProxy> proxy;
    std::string method;    // "GET" or "POST"
    std::string formBody;  // of a POST, form-encoded
};

class HttplibTransfer {
public:
    HttplibTransfer(TransferRequest request, const HttpOptions& options);
    HttplibTransfer(const HttplibTransfer&) = delete;
    HttplibTransfer& operator=(const HttplibTransfer&) = delete;
    ~HttplibTransfer();

    // On the worker thread: the whole blocking request.
    void run();

    // On the main thread. Whether bytes came since the last call (and forgets them).
    bool takeNewBytes();
    // Whether the worker has connected a socket (an address was found).
    bool hasSocket() const;
    bool finished() const;
    // The status of the reply so far (0 before one).
    long status() const;
    // The terminal event, once finished().
    HttpEvent takeResult();
    // The client no longer wants this request: its socket is shut so the worker ends soon
    // whatever the server does, and nothing more is recorded.
    void abandon();

private:
    bool receive(const char* data, std::size_t size);
    void trackSocket(int fd);
    void closeTrackedSocket();
    void finish(bool sent, const httplib::Response& response, httplib::Error error);

    const TransferRequest request_;
    const HttpOptions options_;
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> overCap_{false};

    mutable std::mutex mutex_;  // guards the members below
    int socket_ = -1;          // a duplicate of the connection's descriptor, to shut it from here
    bool hadSocket_ = false;
    bool newBytes_ = false;
    bool finished_ = false;
    long status_ = 0;
    HttpEvent result_;

    std::string body_;  // the worker's alone until finished_
};

} // namespace engine
