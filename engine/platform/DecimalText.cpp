#include "engine/platform/DecimalText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {

std::optional<double> parseDecimal(std::string_view t) {
    if (t.empty() || t.front() == '+' || std::isspace(static_cast<unsigned char>(t.front())) ||
        t.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    double v = 0;
#if defined(__cpp_lib_to_chars)
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
#else
    // The program never changes the C locale, so strtod reads '.' as the decimal point.
    const std::string copy(t);
    char* end = nullptr;
    v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
#endif
    return v;
}

} // namespace engine
