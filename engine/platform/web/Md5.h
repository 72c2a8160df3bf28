#pragma once
// MD5 (RFC 1321) in portable C++, for platforms without a crypto library (the web build).
// The desktop tests check it against OpenSSL's digest.
#include <string>

namespace engine {

// MD5 of the bytes, as 32 lower-case hex digits.
std::string portableMd5Hex(const std::string& bytes);

} // namespace engine
