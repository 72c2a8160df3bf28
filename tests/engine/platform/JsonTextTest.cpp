// The bracket-depth check made on outside JSON before it is parsed.
#include "engine/platform/JsonText.h"

#include <gtest/gtest.h>

#include <string>

TEST(JsonText, DepthCountsBracketsOutsideStringsOnly) {
    const struct { std::string text; int limit; bool deeper; } table[] = {
        {R"({"a":1})", 1, false},
        {R"({"a":[1]})", 1, true},
        {R"({"a":[1]})", 2, false},
        {R"([[],[],[]])", 2, false},                 // siblings do not add up
        {R"({"a":"[[[{{{"})", 1, false},             // brackets inside a string
        {R"({"a":"\"[[[","b":"\\"})", 1, false},     // escaped quotes and a closing backslash
        {R"({"a":"\\",  "b":[[1]]})", 2, true},      // a string ending in a backslash closes
        {std::string(100000, '['), 32, true},        // unterminated: stops at the limit
        {"", 0, false},
        {"7", 0, false},
    };
    for (const auto& row : table)
        EXPECT_EQ(engine::jsonNestsDeeperThan(row.text, row.limit), row.deeper) << row.text.substr(0, 40) << " limit " << row.limit;
}
