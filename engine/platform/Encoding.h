#pragma once
// Text encodings of the signed requests: the MD5 digest and URL escaping.
#include <string>

namespace engine {

// MD5 of the bytes, as 32 lower-case hex digits.
std::string md5Hex(const std::string& bytes);
// The standard URL-escaped form of a text (RFC 3986 unreserved characters kept).
std::string urlEscape(const std::string& text);

} // namespace engine
