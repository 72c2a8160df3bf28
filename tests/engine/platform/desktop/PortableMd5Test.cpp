// The portable MD5 (md5Hex) against OpenSSL's digest, on RFC 1321's vectors and on every
// length around the padding boundaries of one and two blocks.
#include "engine/platform/Encoding.h"
#include "engine/platform/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

std::string openSslMd5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1) return "EVP_Digest failed";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) out += "0123456789abcdef"[digest[i] >> 4], out += "0123456789abcdef"[digest[i] & 0x0f];
    return out;
}

TEST(PortableMd5, RfcVectorsMatchOpenSsl) {
    const std::string cases[] = {
        "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        std::string("a\0b", 3),
    };
    for (const auto& in : cases) EXPECT_EQ(engine::portableMd5Hex(in), openSslMd5(in)) << in;
    EXPECT_EQ(engine::portableMd5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PortableMd5, EveryLengthAcrossTheBlockBoundariesMatchesOpenSsl) {
    std::string in;
    for (int n = 0; n <= 200; ++n) {
        EXPECT_EQ(engine::md5Hex(in), openSslMd5(in)) << "length " << n;
        in += static_cast<char>((n * 37 + 11) & 0xff);  // every byte value shows up, high bits too
    }
    const std::string large(1 << 20, '\xa5');
    EXPECT_EQ(engine::md5Hex(large), openSslMd5(large));
}

} // namespace
