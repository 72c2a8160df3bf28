// The web backend of HttpClient: emscripten's fetch (the browser's XMLHttpRequest). The browser
// runs the transfers and calls back between frames; those call-backs only note what happened,
// and poll() delivers it, so events reach the game's call-backs in poll() as on the desktop.
//
// Limits: the total time-out is the request's own (a browser has no separate connect
// time-out, so connectTimeoutMs is not used); a body past maxBodyBytes is refused as a
// failure as soon as its size is known. A fetch in flight cannot be aborted safely in
// emscripten 3.1.6, so a request dropped early (refused, or its client gone) is closed when
// the browser ends it. Cross-origin servers must answer with CORS headers.
#include "engine/platform/HttpClient.h"
#include "engine/platform/ScopedFlag.h"

#include "engine/platform/Encoding.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

enum class State { Running, Done, Failed };

constexpr int kNetworkError = 1;  // no reply: offline, refused, timed out or blocked by CORS
constexpr int kBodyTooLarge = 2;

struct Transfer {
    emscripten_fetch_t* fetch = nullptr;
    HttpClient::Callback cb;
    std::string postBody;   // kept alive while the browser sends it
    State state = State::Running;
    bool newBytes = false;  // bytes arrived since the last progress event
};

Transfer* transferOf(emscripten_fetch_t* f) { return static_cast<Transfer*>(f->userData); }

// A fetch whose request was dropped (userData cleared) is closed once the browser ends it.
void onEnded(emscripten_fetch_t* f, State state) {
    if (Transfer* t = transferOf(f)) t->state = state;
    else emscripten_fetch_close(f);
}
void onSuccess(emscripten_fetch_t* f) { onEnded(f, State::Done); }
// The browser calls this for HTTP error statuses as well: a status is a reply that came.
void onError(emscripten_fetch_t* f) { onEnded(f, f->status != 0 ? State::Done : State::Failed); }
void onProgress(emscripten_fetch_t* f) {
    if (Transfer* t = transferOf(f)) t->newBytes = true;
}

std::string responseHeaders(emscripten_fetch_t* f) {
    const std::size_t n = emscripten_fetch_get_response_headers_length(f);
    if (n == 0) return {};
    std::string out(n + 1, '\0');
    emscripten_fetch_get_response_headers(f, out.data(), out.size());
    out.resize(n);
    return out;
}

HttpEvent progressEvent(const Transfer& t) {
    HttpEvent ev;
    ev.name = "progress";
    ev.statusCode = t.fetch ? t.fetch->status : 0;
    return ev;
}

HttpEvent failure(int code, std::string message, long status = 0) {
    HttpEvent ev;
    ev.name = "failed";
    ev.errorCode = code;
    ev.errorMessage = std::move(message);
    ev.statusCode = status;
    return ev;
}

} // namespace

struct HttpClient::Impl {
    HttpOptions options;
    std::unordered_map<Transfer*, std::unique_ptr<Transfer>> active;
    bool polling = false;

    void start(const char* method, const std::string& url, const Form* form, Callback cb);
    // The terminal event of an ended transfer (or of one past the body cap), and whether it has one.
    bool finish(Transfer& t, HttpEvent& ev) const;
};

void HttpClient::Impl::start(const char* method, const std::string& url, const Form* form, Callback cb) {
    auto t = std::make_unique<Transfer>();
    t->cb = std::move(cb);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, method);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutMs > 0 ? options.totalTimeoutMs : 0);
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.userData = t.get();
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (form) {
        t->postBody = formEncode(*form);
        attr.requestHeaders = kFormHeaders;
        attr.requestData = t->postBody.data();
        attr.requestDataSize = t->postBody.size();
    }
    // The browser may end a bad request at once, inside this call: the state tells.
    t->fetch = emscripten_fetch(&attr, url.c_str());
    Transfer* key = t.get();
    active.emplace(key, std::move(t));
}

bool HttpClient::Impl::finish(Transfer& t, HttpEvent& ev) const {
    emscripten_fetch_t* f = t.fetch;
    const bool over = f && (f->totalBytes > options.maxBodyBytes || f->numBytes > options.maxBodyBytes);
    if (over) {
        ev = failure(kBodyTooLarge, "body larger than " + std::to_string(options.maxBodyBytes) + " bytes", f->status);
    } else if (!f || t.state == State::Failed) {
        ev = failure(kNetworkError, f && f->statusText[0] ? f->statusText : "network error, time-out or blocked by CORS");
    } else if (t.state == State::Done) {
        ev.name = "completed";
        ev.statusCode = f->status;
        if (f->data) ev.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
        ev.headers = responseHeaders(f);
    } else {
        return false;
    }
    if (f && t.state == State::Running) f->userData = nullptr;  // closed when the browser ends it
    else if (f) emscripten_fetch_close(f);
    t.fetch = nullptr;
    return true;
}

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

HttpClient::~HttpClient() {
    for (auto& [key, t] : impl_->active) {
        if (!t->fetch) continue;
        if (t->state == State::Running) t->fetch->userData = nullptr;
        else emscripten_fetch_close(t->fetch);
    }
}

void HttpClient::get(const std::string& url, Callback cb) { impl_->start("GET", url, nullptr, std::move(cb)); }

void HttpClient::post(const std::string& url, const Form& form, Callback cb) {
    impl_->start("POST", url, &form, std::move(cb));
}

void HttpClient::poll() {
    Impl& im = *impl_;
    if (im.polling || im.active.empty()) return;  // re-entered from a call-back, or nothing in flight
    const ScopedFlag polling(im.polling);
    // Collect first, call back after: call-backs may start requests, which changes `active`.
    std::vector<std::pair<std::unique_ptr<Transfer>, HttpEvent>> done;
    std::vector<Transfer*> progressing;
    for (auto it = im.active.begin(); it != im.active.end();) {
        HttpEvent ev;
        if (im.finish(*it->second, ev)) {
            done.emplace_back(std::move(it->second), std::move(ev));
            it = im.active.erase(it);
            continue;
        }
        if (it->second->newBytes) progressing.push_back(it->second.get());
        ++it;
    }
    for (Transfer* t : progressing) {
        t->newBytes = false;
        if (t->cb) t->cb(progressEvent(*t));
    }
    for (auto& [t, ev] : done) {
        if (!t->cb) continue;
        if (t->newBytes) {
            HttpEvent last = progressEvent(*t);
            last.statusCode = ev.statusCode;
            t->cb(last);
        }
        t->cb(ev);
    }
}

std::size_t HttpClient::outstanding() const { return impl_->active.size(); }

} // namespace engine
