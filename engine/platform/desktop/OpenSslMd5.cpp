// md5Hex on the desktop: OpenSSL's digest.
#include "engine/platform/Encoding.h"

#include <openssl/evp.h>

namespace engine {

// Gives 32 lowercase hex digits, or an empty string when OpenSSL reports failure.
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // The high four bits go first, so byte 0x3a becomes '3' and then 'a'.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}

} // namespace engine
