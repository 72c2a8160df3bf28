#include "engine/platform/desktop/HttplibTransfer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::size_t kMaxRedirects = 5;
constexpr long kSocketWaitMarginMs = 1000;

// A write to a connection the server has closed raises SIGPIPE, which would end the process:
// blocked in this thread, the write fails with EPIPE instead.
void blockSigpipeInThisThread() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void setTimeouts(httplib::Client& client, const HttpOptions& options) {
    using std::chrono::milliseconds;
    if (options.connectTimeoutMs > 0) client.set_connection_timeout(milliseconds(options.connectTimeoutMs));
    // Each wait for bytes may last longer than the whole request: the client's poll() ends a
    // request that overruns the total, whether its server is silent or trickles, and that
    // end is a time-out rather than a broken connection.
    if (options.totalTimeoutMs > 0) {
        const milliseconds wait(options.totalTimeoutMs + kSocketWaitMarginMs);
        client.set_read_timeout(wait);
        client.set_write_timeout(wait);
    }
}

// "scheme://host:port", as cpp-httplib's client takes it.
std::string originOf(const RequestUrl& url) {
    std::string origin = url.scheme + "://";
    if (url.host.find(':') != std::string::npos) origin.append("[").append(url.host).append("]");
    else origin.append(url.host);
    return origin.append(":").append(std::to_string(url.port));
}

// What a failed transfer of cpp-httplib reports, as an event's code and text.
HttpFailure failureOf(httplib::Error error) {
    using E = httplib::Error;
    switch (error) {
    case E::Connection: return {kHttpCouldntConnect, "could not connect to the server (no address, or refused)"};
    case E::ConnectionTimeout: return {kHttpTimedOut, "Timeout reached connecting to the server"};
    case E::BindIPAddress: return {kHttpCouldntConnect, "could not bind the local end of the connection"};
    case E::Read: return {kHttpReceiveFailed, "the connection broke while receiving the reply"};
    case E::Write: return {kHttpSendFailed, "the connection broke while sending the request"};
    case E::ExceedRedirectCount: return {kHttpTooManyRedirects, "too many redirects"};
    case E::SSLConnection: return {kHttpTlsConnect, "the TLS handshake with the server failed"};
    case E::SSLLoadingCerts: return {kHttpCaStoreUnreadable, "the system's CA certificates could not be read"};
    case E::SSLServerVerification:
        return {kHttpCertificateRefused, "the server's certificate is not trusted or not for this host"};
    case E::Compression: return {kHttpBadContentEncoding, "the reply's content encoding could not be decoded"};
    default: break;
    }
    return {kHttpFailedInit, "the request failed: " + httplib::to_string(error)};
}

// The status line and the header lines of a reply in their wire form, the lines in the
// order cpp-httplib keeps them (by name).
std::string headersText(const httplib::Response& response) {
    std::string text = response.version + " " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
    return text + "\r\n";
}

} // namespace

HttplibTransfer::HttplibTransfer(TransferRequest request, const HttpOptions& options)
    : request_(std::move(request)), options_(options) {}

HttplibTransfer::~HttplibTransfer() { closeTrackedSocket(); }

void HttplibTransfer::run() {
    blockSigpipeInThisThread();
    httplib::Client client(originOf(request_.url));
    setTimeouts(client, options_);
    client.set_keep_alive(false);
    client.set_follow_location(true);
    client.set_url_encode(false);   // the address goes out as the caller wrote it
    client.set_decompress(false);   // and the body as the server sent it, not negotiated
    client.enable_server_certificate_verification(true);  // chain from the system store, and host name
    if (request_.proxy) {
        client.set_proxy(request_.proxy->host, request_.proxy->port);
        if (!request_.proxy->user.empty())
            client.set_proxy_basic_auth(request_.proxy->user, request_.proxy->password);
    }
    client.set_socket_options([this](int fd) { trackSocket(fd); });

    httplib::Request req;
    req.method = request_.method;
    req.path = request_.url.target;
    req.redirect_count_ = kMaxRedirects;
    if (request_.method == "POST") {
        req.body = request_.formBody;
        req.set_header("Content-Type", "application/x-www-form-urlencoded");
    }
    req.response_handler = [this](const httplib::Response& response) {
        std::lock_guard lock(mutex_);
        status_ = response.status;
        return !abandoned_;
    };
    req.content_receiver = [this](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        return receive(data, size);
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client.send(req, response, error);
    finish(sent, response, error);
}

bool HttplibTransfer::receive(const char* data, std::size_t size) {
    if (abandoned_) return false;
    if (body_.size() + size > options_.maxBodyBytes) {
        overCap_ = true;
        return false;
    }
    body_.append(data, size);
    std::lock_guard lock(mutex_);
    if (size > 0) newBytes_ = true;
    return true;
}

// cpp-httplib hands each socket it makes here before connecting it; the duplicate keeps the
// connection (not only its number, which the process may reuse) until the request ends.
void HttplibTransfer::trackSocket(int fd) {
    std::lock_guard lock(mutex_);
    closeTrackedSocket();
    socket_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    hadSocket_ = true;
    if (abandoned_ && socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

void HttplibTransfer::closeTrackedSocket() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

void HttplibTransfer::finish(bool sent, const httplib::Response& response, httplib::Error error) {
    std::lock_guard lock(mutex_);
    closeTrackedSocket();
    finished_ = true;
    if (abandoned_) return;
    if (sent) {
        result_.name = "completed";
        result_.statusCode = response.status;
        result_.body = std::move(body_);
        result_.headers = headersText(response);
        return;
    }
    const HttpFailure failure =
        overCap_ ? HttpFailure{kHttpBodyTooLarge, "body larger than " + std::to_string(options_.maxBodyBytes) + " bytes"}
                 : failureOf(error);
    result_.name = "failed";
    result_.errorCode = failure.code;
    result_.errorMessage = failure.message;
    result_.statusCode = status_;
}

bool HttplibTransfer::takeNewBytes() {
    std::lock_guard lock(mutex_);
    const bool any = newBytes_;
    newBytes_ = false;
    return any;
}

bool HttplibTransfer::hasSocket() const {
    std::lock_guard lock(mutex_);
    return hadSocket_;
}

bool HttplibTransfer::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

long HttplibTransfer::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

HttpEvent HttplibTransfer::takeResult() {
    std::lock_guard lock(mutex_);
    return std::move(result_);
}

void HttplibTransfer::abandon() {
    abandoned_ = true;
    std::lock_guard lock(mutex_);
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

} // namespace engine

// The module's entry point (see HttpTransfer.h).
extern "C" void tilvane_make_http_transfer(const engine::TransferRequest& request, const engine::HttpOptions& options,
                                           std::shared_ptr<engine::HttpTransfer>& out) {
    out = std::make_shared<engine::HttplibTransfer>(request, options);
}
