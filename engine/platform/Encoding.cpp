/*
 * Percent-escapes text byte by byte and joins escaped names and values into a form body.
 */
#include "engine/platform/Encoding.h"

namespace engine {

std::string urlEscape(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, since a negative char would give a negative index into hex. Byte 0xE9 gives
        // hex[14] and hex[9], so "%E9".
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Each field adds at least "=", so even an empty first field gets its separator.
        if (!body.empty()) body += '&';
        body += urlEscape(name) + "=" + urlEscape(value);
    }
    return body;
}

} // namespace engine
