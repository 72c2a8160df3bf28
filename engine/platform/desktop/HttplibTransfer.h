#pragma once
// The HttpTransfer of the HTTP module: cpp-httplib's blocking client on the worker thread.
#include "engine/platform/desktop/HttpTransfer.h"

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>

namespace engine {

class HttplibTransfer final : public HttpTransfer {
public:
    HttplibTransfer(TransferRequest request, const HttpOptions& options);
    HttplibTransfer(const HttplibTransfer&) = delete;
    HttplibTransfer& operator=(const HttplibTransfer&) = delete;
    ~HttplibTransfer() override;

    void run() override;
    bool takeNewBytes() override;
    bool hasSocket() const override;
    bool finished() const override;
    long status() const override;
    HttpEvent takeResult() override;
    void abandon() override;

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
