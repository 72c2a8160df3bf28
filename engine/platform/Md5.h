#pragma once
// MD5 (RFC 1321) in portable C++: md5Hex on every platform. The web has no crypto library,
// and on the desktop it keeps one (about 1.4 MB resident) out of the game's own start-up;
// the tests check it against OpenSSL's digest.
#include <string>

namespace engine {

// MD5 of the bytes, as 32 lower-case hex digits.
std::string portableMd5Hex(const std::string& bytes);

} // namespace engine
