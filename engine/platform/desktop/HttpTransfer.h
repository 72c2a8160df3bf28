#pragma once
// One request of the desktop HttpClient as the client sees it, run on a worker thread of its
// own and shared (through a shared_ptr) with the client on the main thread, which polls what
// it has done. Its implementation (HttplibTransfer, on cpp-httplib) lives in a module that
// the client loads at its first request: cpp-httplib's library sets OpenSSL up as it loads
// (about 2 MB resident), which a session that asks nothing does not spend.
#include "engine/platform/HttpClient.h"
#include "engine/platform/desktop/EnvironmentProxy.h"
#include "engine/platform/desktop/RequestUrl.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

struct TransferRequest {
    RequestUrl url;
    std::optional<HttpProxy> proxy;
    std::string method;    // "GET" or "POST"
    std::string formBody;  // of a POST, form-encoded
};

class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
    // On the worker thread: the whole blocking request. It never calls the game: it records.
    virtual void run() = 0;

    // On the main thread. Whether bytes came since the last call (and forgets them).
    virtual bool takeNewBytes() = 0;
    // Whether the worker has made a socket (an address was found).
    virtual bool hasSocket() const = 0;
    virtual bool finished() const = 0;
    // The status of the reply so far (0 before one).
    virtual long status() const = 0;
    // The terminal event, once finished().
    virtual HttpEvent takeResult() = 0;
    // The client no longer wants this request: its socket is shut so the worker ends soon
    // whatever the server does, and nothing more is recorded.
    virtual void abandon() = 0;
};

// The module's entry point, found by this name.
using MakeHttpTransfer = void(const TransferRequest& request, const HttpOptions& options,
                              std::shared_ptr<HttpTransfer>& out);
inline constexpr const char* kMakeHttpTransferName = "tilvane_make_http_transfer";

} // namespace engine
