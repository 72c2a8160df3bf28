// The desktop backend of HttpClient: each request runs cpp-httplib's blocking client on a
// worker thread (HttpTransfer, from the HTTP module loaded at the first request); poll()
// gathers what the workers recorded, ends requests past their time-outs, and calls back.
#include "engine/platform/HttpClient.h"
#include "engine/platform/ScopedFlag.h"

#include "engine/platform/Encoding.h"
#include "engine/platform/desktop/HttpModule.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

HttpEvent progressEvent(long status) {
    HttpEvent ev;
    ev.name = "progress";
    ev.statusCode = status;
    return ev;
}

HttpEvent failedEvent(const HttpFailure& failure, long status = 0) {
    HttpEvent ev;
    ev.name = "failed";
    ev.errorCode = failure.code;
    ev.errorMessage = failure.message;
    ev.statusCode = status;
    return ev;
}

// A request the client waits for: its worker's transfer (none when it could not start, and
// then `early` holds its failure), its call-back and its deadlines.
struct Pending {
    std::shared_ptr<HttpTransfer> transfer;
    HttpClient::Callback cb;
    std::optional<HttpEvent> early;
    std::optional<Clock::time_point> connectBy, finishBy;

    // The time-out this request has run past at `now`, if any.
    std::optional<HttpEvent> timedOut(Clock::time_point now, const HttpOptions& options) const {
        if (finishBy && now >= *finishBy) {
            return failedEvent({kHttpTimedOut, "Timeout reached: no whole reply within " +
                                                   std::to_string(options.totalTimeoutMs) + " ms"},
                               transfer->status());
        }
        if (connectBy && now >= *connectBy && !transfer->hasSocket()) {
            return failedEvent({kHttpTimedOut, "Timeout reached: the host's address not found within " +
                                                   std::to_string(options.connectTimeoutMs) + " ms"});
        }
        return std::nullopt;
    }
};

std::optional<HttpProxy> proxyFor(const RequestUrl& url, const HttpOptions& options, HttpFailure& fault) {
    if (options.noProxy) return std::nullopt;
    return proxyFromEnvironment(url, [](const char* name) { return std::getenv(name); }, fault);
}

} // namespace

struct HttpClient::Impl {
    HttpOptions options;
    std::vector<std::unique_ptr<Pending>> active;
    MakeHttpTransfer* makeTransfer = nullptr;  // the module's, once loaded
    bool polling = false;

    void start(const std::string& url, const Form* form, Callback cb);
    std::unique_ptr<Pending> launch(const std::string& url, const Form* form);
};

std::unique_ptr<Pending> HttpClient::Impl::launch(const std::string& url, const Form* form) {
    auto p = std::make_unique<Pending>();
    HttpFailure fault;
    auto parsed = parseRequestUrl(url, fault);
    std::optional<HttpProxy> proxy;
    if (parsed) proxy = proxyFor(*parsed, options, fault);
    if (fault.code != 0) {
        p->early = failedEvent(fault);
        return p;
    }
    std::string why;
    if (!makeTransfer) makeTransfer = loadHttpModule(why);
    if (!makeTransfer) {
        p->early = failedEvent({kHttpFailedInit, why});
        return p;
    }
    const TransferRequest request{std::move(*parsed), std::move(proxy), form ? "POST" : "GET",
                                  form ? formEncode(*form) : ""};
    makeTransfer(request, options, p->transfer);
    try {
        // Detached: destroying the client must not wait for a worker, which ends by itself
        // once its transfer is abandoned.
        std::thread([t = p->transfer] { t->run(); }).detach();
    } catch (const std::system_error& e) {
        p->early = failedEvent({kHttpFailedInit, std::string("cannot start a request thread: ") + e.what()});
        return p;
    }
    const auto now = Clock::now();
    if (options.connectTimeoutMs > 0) p->connectBy = now + std::chrono::milliseconds(options.connectTimeoutMs);
    if (options.totalTimeoutMs > 0) p->finishBy = now + std::chrono::milliseconds(options.totalTimeoutMs);
    return p;
}

void HttpClient::Impl::start(const std::string& url, const Form* form, Callback cb) {
    auto p = launch(url, form);
    p->cb = std::move(cb);
    active.push_back(std::move(p));
}

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

HttpClient::~HttpClient() {
    for (const auto& p : impl_->active) {
        if (p->transfer) p->transfer->abandon();
    }
}

void HttpClient::get(const std::string& url, Callback cb) {
    impl_->start(url, nullptr, std::move(cb));
}

void HttpClient::post(const std::string& url, const Form& form, Callback cb) {
    impl_->start(url, &form, std::move(cb));
}

void HttpClient::poll() {
    Impl& im = *impl_;
    if (im.polling || im.active.empty()) return;  // re-entered from a call-back, or nothing in flight
    const ScopedFlag polling(im.polling);

    // Collect first, call back after: call-backs may start requests, which grows `active`.
    struct Ended {
        std::unique_ptr<Pending> pending;
        bool newBytes;
        HttpEvent event;
    };
    std::vector<Ended> ended;
    std::vector<Pending*> progressing;
    const auto now = Clock::now();
    for (auto it = im.active.begin(); it != im.active.end();) {
        Pending& p = **it;
        const bool newBytes = p.transfer && p.transfer->takeNewBytes();
        std::optional<HttpEvent> terminal = p.early;
        if (!terminal && p.transfer->finished()) terminal = p.transfer->takeResult();
        if (!terminal) terminal = p.timedOut(now, im.options);
        if (!terminal) {
            if (newBytes) progressing.push_back(&p);
            ++it;
            continue;
        }
        if (p.transfer) p.transfer->abandon();  // a no-op for a finished one
        ended.push_back({std::move(*it), newBytes, std::move(*terminal)});
        it = im.active.erase(it);
    }

    // Requests in `active` stay alive while call-backs run: only poll() removes them, and
    // this poll is done with the list. New ones are appended as unique_ptrs, moving none.
    for (Pending* p : progressing) {
        if (p->cb) p->cb(progressEvent(p->transfer->status()));
    }
    for (Ended& e : ended) {
        if (!e.pending->cb) continue;
        if (e.newBytes) e.pending->cb(progressEvent(e.event.statusCode));
        e.pending->cb(e.event);
    }
}

std::size_t HttpClient::outstanding() const {
    return impl_->active.size();
}

} // namespace engine
