#pragma once
// Checks on JSON text from outside, made before a parser builds a tree of it: a few megabytes
// of opening brackets would otherwise become millions of nested values.
#include <string_view>

namespace engine {

// Whether the brackets of the text nest deeper than `limit` (the top-level object or array
// is depth 1), counted outside strings. Stops at the first bracket past the limit.
bool jsonNestsDeeperThan(std::string_view text, int limit);

} // namespace engine
