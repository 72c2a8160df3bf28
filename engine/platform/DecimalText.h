#pragma once
// A decimal number that is the whole of a text, read without the locale: std::from_chars
// where the standard library has it for floating point, strtod in the C locale elsewhere
// (the web build's libc++ lacks it). Hexadecimal, a leading '+' and leading blanks are
// refused either way.
#include <optional>
#include <string_view>

namespace engine {

std::optional<double> parseDecimal(std::string_view text);

} // namespace engine
