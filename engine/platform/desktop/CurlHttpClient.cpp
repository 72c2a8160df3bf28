// The desktop backend of HttpClient: libcurl's multi interface, driven from poll().
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <unordered_map>

namespace engine {
namespace {

// libcurl's process-wide set-up, done once on first use (thread-safe static init).
void ensureCurlGlobal() {
    static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)once;
}

// One request: its easy handle, the bytes received so far and the caller's call-back.
// Owned by the client; the easy handle is cleaned up with it.
struct Transfer {
    CURL* easy = nullptr;
    HttpClient::Callback cb;
    std::size_t maxBody = 0;
    std::string postFields;     // kept alive for CURLOPT_POSTFIELDS
    std::string body;
    std::string headers;
    bool newBytes = false;      // bytes arrived since the last progress event
    bool overCap = false;       // the write call-back refused a body past maxBody
    CURLcode result = CURLE_OK;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * n;
    if (t->body.size() + bytes > t->maxBody) {
        t->overCap = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, bytes);
    if (bytes > 0) t->newBytes = true;
    return bytes;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * n;
    // A status line starts the headers of a new response (after a redirect or a
    // "100 Continue"): keep only those of the last one.
    if (bytes >= 5 && std::string_view(data, 5) == "HTTP/") t->headers.clear();
    t->headers.append(data, bytes);
    return bytes;
}

HttpEvent progressEvent(const Transfer& t) {
    HttpEvent ev;
    ev.name = "progress";
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &ev.statusCode);
    return ev;
}

HttpEvent terminalEvent(Transfer& t) {
    HttpEvent ev;
    if (t.result == CURLE_OK) {
        ev.name = "completed";
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &ev.statusCode);
        ev.body = std::move(t.body);
        ev.headers = std::move(t.headers);
        return ev;
    }
    ev.name = "failed";
    ev.errorCode = static_cast<int>(t.result);
    ev.errorMessage = curl_easy_strerror(t.result);
    if (t.overCap) {
        ev.errorMessage += ": body larger than " + std::to_string(t.maxBody) + " bytes";
    } else if (t.errbuf[0] != '\0') {
        ev.errorMessage += ": ";
        ev.errorMessage += t.errbuf;
    }
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &ev.statusCode);
    return ev;
}

} // namespace

// Transfers in flight live in `active` (keyed by easy handle) until curl reports them done;
// requests that could not even be started wait in `failedToStart` for the next poll, so
// every call-back runs inside poll().
struct HttpClient::Impl {
    HttpOptions options;
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::vector<std::unique_ptr<Transfer>> failedToStart;
    std::size_t unreported = 0;  // started requests whose terminal event is not yet delivered
    bool polling = false;

    void start(const std::string& url, const Form* form, Callback cb);
};

void HttpClient::Impl::start(const std::string& url, const Form* form, Callback cb) {
    auto t = std::make_unique<Transfer>();
    t->cb = std::move(cb);
    t->maxBody = options.maxBodyBytes;
    ++unreported;

    // libcurl and its TLS library are set up at the first request, not with the client: a
    // session that asks nothing keeps their start-up memory (about 2 MB resident) unspent.
    if (!multi) {
        ensureCurlGlobal();
        multi = curl_multi_init();
    }
    t->easy = curl_easy_init();
    if (!t->easy || !multi) {
        t->result = CURLE_FAILED_INIT;
        failedToStart.push_back(std::move(t));
        return;
    }
    CURL* e = t->easy;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK) rc = curl_easy_setopt(e, opt, value);
    };
    set(CURLOPT_ERRORBUFFER, t->errbuf);
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_WRITEFUNCTION, &onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    set(CURLOPT_HEADERFUNCTION, &onHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(t.get()));
    if (options.noProxy) set(CURLOPT_NOPROXY, "*");
    if (form) {
        // application/x-www-form-urlencoded, curl's default for a POSTFIELDS body.
        for (const auto& [name, value] : *form) {
            char* n = curl_easy_escape(e, name.data(), static_cast<int>(name.size()));
            char* v = curl_easy_escape(e, value.data(), static_cast<int>(value.size()));
            if (!n || !v) rc = CURLE_OUT_OF_MEMORY;
            if (n && v) {
                if (!t->postFields.empty()) t->postFields += '&';
                t->postFields.append(n).append("=").append(v);
            }
            curl_free(n);
            curl_free(v);
        }
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postFields.size()));
        set(CURLOPT_POSTFIELDS, t->postFields.c_str());
    }
    if (rc == CURLE_OK && curl_multi_add_handle(multi, e) != CURLM_OK) rc = CURLE_FAILED_INIT;
    if (rc != CURLE_OK) {
        t->result = rc;
        failedToStart.push_back(std::move(t));
        return;
    }
    active.emplace(e, std::move(t));
}

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = options; }

HttpClient::~HttpClient() {
    for (auto& [easy, t] : impl_->active) curl_multi_remove_handle(impl_->multi, easy);
    impl_->active.clear();
    impl_->failedToStart.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

void HttpClient::get(const std::string& url, Callback cb) {
    impl_->start(url, nullptr, std::move(cb));
}

void HttpClient::post(const std::string& url, const Form& form, Callback cb) {
    impl_->start(url, &form, std::move(cb));
}

void HttpClient::poll() {
    Impl& im = *impl_;
    if (im.polling) return;  // a call-back calling poll() again: the outer poll goes on
    if (im.active.empty() && im.failedToStart.empty()) return;  // nothing in flight: most frames
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(im.polling);

    int running = 0;
    if (im.multi) curl_multi_perform(im.multi, &running);

    // Collect first, call back after: call-backs may start requests, which changes `active`.
    std::vector<std::unique_ptr<Transfer>> done = std::move(im.failedToStart);
    im.failedToStart.clear();
    int left = 0;
    while (CURLMsg* msg = im.multi ? curl_multi_info_read(im.multi, &left) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        curl_multi_remove_handle(im.multi, easy);
        auto it = im.active.find(easy);
        if (it == im.active.end()) continue;
        it->second->result = result;
        done.push_back(std::move(it->second));
        im.active.erase(it);
    }
    std::vector<Transfer*> progressing;
    for (auto& [easy, t] : im.active) {
        if (t->newBytes) progressing.push_back(t.get());
    }

    // Transfers in `active` stay alive while their call-backs run: nothing removes them
    // outside poll(), and this poll has finished touching the map.
    for (Transfer* t : progressing) {
        t->newBytes = false;
        if (t->cb) t->cb(progressEvent(*t));
    }
    for (auto& t : done) {
        if (t->newBytes && t->cb) t->cb(progressEvent(*t));
        --im.unreported;
        const HttpEvent ev = terminalEvent(*t);
        if (t->cb) t->cb(ev);
    }
}

std::size_t HttpClient::outstanding() const {
    return impl_->unreported;
}

} // namespace engine
