/*
 * Translates cpp-httplib's error values into the client's own codes and log texts, so callers need
 * not know the library's enum. Several causes can share a code, as a failed connect and a failed
 * local bind do, and then only the text differs.
 */
#include "engine/platform/desktop/HttpFailure.h"

namespace engine {

HttpFailure failureOf(httplib::Error error) {
    using E = httplib::Error;
    switch (error) {
    // Code 0 with an empty message stands for no failure.
    case E::Success: return {};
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
    // Errors without a case of their own share the general code, and the library's name for them
    // keeps them distinguishable in a log.
    return {kHttpFailedInit, "the request failed: " + httplib::to_string(error)};
}

} // namespace engine
