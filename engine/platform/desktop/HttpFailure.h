#pragma once
// The error codes and texts of the desktop HttpClient's "failed" events. The codes keep
// libcurl's numbering, which the desktop backend used before, so log lines read as they did.
#include <string>

namespace engine {

enum HttpErrorCode : int {
    kHttpUnsupportedProtocol = 1,
    kHttpFailedInit = 2,
    kHttpUrlMalformed = 3,
    kHttpProxyUnusable = 5,
    kHttpCouldntConnect = 7,
    kHttpBodyTooLarge = 23,
    kHttpTimedOut = 28,
    kHttpTlsConnect = 35,
    kHttpTooManyRedirects = 47,
    kHttpSendFailed = 55,
    kHttpReceiveFailed = 56,
    kHttpCertificateRefused = 60,
    kHttpBadContentEncoding = 61,
    kHttpCaStoreUnreadable = 77,
};

struct HttpFailure {
    int code = 0;
    std::string message;
};

} // namespace engine
