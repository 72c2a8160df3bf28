/*
 * Pins md5Hex and urlEscape to tables of inputs and exact outputs, printing the input of a row
 * that fails.
 */
#include "engine/platform/Encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpMd5, KnownDigestsInLowerCaseHex) {
    const struct {
        // A std::string with an explicit length can carry a NUL: the last row hashes three bytes,
        // where a C string would stop after "a".
        std::string in;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // bytes, not a C string
    };
    for (const auto& c : cases) EXPECT_EQ(engine::md5Hex(c.in), c.hex) << c.in;
}

TEST(HttpUrlEscape, KeepsUnreservedAndPercentEncodesTheRest) {
    const struct {
        // One input byte gives one or three output characters, so the two bytes C3 A9 become six.
        std::string in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"ad01_en.png", "ad01_en.png"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"dir/file", "dir%2Ffile"},
        {"+?#%", "%2B%3F%23%25"},
        {"\xC3\xA9", "%C3%A9"},  // UTF-8 "é", byte by byte in upper-case hex
        {"\xFF", "%FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::urlEscape(c.in), c.out) << c.in;
}

} // namespace
