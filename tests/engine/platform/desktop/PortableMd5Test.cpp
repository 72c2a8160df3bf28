// The web build's own MD5 against OpenSSL's (md5Hex on the desktop), on RFC 1321's vectors
// and on every length around the padding boundaries of one and two blocks.
#include "engine/platform/Encoding.h"
#include "engine/platform/web/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(PortableMd5, RfcVectorsMatchOpenSsl) {
    const std::string cases[] = {
        "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        std::string("a\0b", 3),
    };
    for (const auto& in : cases) EXPECT_EQ(engine::portableMd5Hex(in), engine::md5Hex(in)) << in;
    EXPECT_EQ(engine::portableMd5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(PortableMd5, EveryLengthAcrossTheBlockBoundariesMatchesOpenSsl) {
    std::string in;
    for (int n = 0; n <= 200; ++n) {
        EXPECT_EQ(engine::portableMd5Hex(in), engine::md5Hex(in)) << "length " << n;
        in += static_cast<char>((n * 37 + 11) & 0xff);  // every byte value shows up, high bits too
    }
    const std::string large(1 << 20, '\xa5');
    EXPECT_EQ(engine::portableMd5Hex(large), engine::md5Hex(large));
}

} // namespace
