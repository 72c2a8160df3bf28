#pragma once
// Text encodings of the signed requests: the MD5 digest, URL escaping and form bodies.
#include <string>
#include <utility>
#include <vector>

namespace engine {

// MD5 of the bytes, as 32 lower-case hex digits.
std::string md5Hex(const std::string& bytes);
// The standard URL-escaped form of a text (RFC 3986 unreserved characters kept).
std::string urlEscape(const std::string& text);
// The fields as an application/x-www-form-urlencoded body ("a=1&b=x%20y").
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace engine
