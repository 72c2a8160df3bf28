/*
 * Checks values of a parsed JSON tree and writes the good ones into the caller's variables. The
 * reads by key share one pattern: find() looks the key up, an absent key returns true at once, and
 * a bad value goes through fail(), which returns false. A caller can therefore chain reads with &&
 * and stop at the first fault. The fault is never cleared, so each document needs its own object.
 */
#include "engine/ui/JsonFields.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {
constexpr float kMaxScale = 1000.0f;
constexpr std::size_t kMaxRelativeText = 64;

// "root" and "size" give "root.size"; an empty path gives the key alone.
std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

// A finite number within [lo, hi], or false.
bool boundedNumber(const nlohmann::json& v, float lo, float hi, float& out) {
    if (!v.is_number()) return false;
    // Tested as a double before narrowing, so 1e300 fails the range check instead of becoming an
    // infinite float. out is written only on success.
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = static_cast<float>(d);
    return true;
}

// Bounds as text for fault messages. std::to_string writes 1000 as "1000.000000"; the trailing
// zeros and then the bare point are cut, so -1000 and 1000 give "-1000..1000".
std::string range(float lo, float hi) {
    auto fmt = [](float x) {
        std::string s = std::to_string(x);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return fmt(lo) + ".." + fmt(hi);
}
} // namespace

// The result is false in every case, so a read can record its fault and give up in one return
// statement.
bool JsonFields::fail(const std::string& path, const std::string& what) {
    if (!failed_) {
        failed_ = true;
        fault_ = path.empty() ? what : path + ": " + what;
    }
    return false;
}

// The pointer looks into obj and must not outlive it. A key whose value is null counts as present,
// so the typed reads refuse it as the wrong type.
const JsonFields::Json* JsonFields::find(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

std::string JsonFields::quote(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        out += (c >= 0x20 && c < 0x7f && c != '"') ? static_cast<char>(c) : '?';
    }
    if (s.size() > 40) out += "...";
    return out + "\"";
}

bool JsonFields::number(const Json& obj, const char* key, const std::string& path, float lo, float hi, float& out) {
    const Json* v = find(obj, key);
    if (!v) return true;
    if (!v->is_number()) return fail(at(path, key), "expected a number");
    if (!boundedNumber(*v, lo, hi, out)) return fail(at(path, key), "number out of range " + range(lo, hi));
    return true;
}

bool JsonFields::integer(const Json& obj, const char* key, const std::string& path, long long lo, long long hi,
                         int& out) {
    const Json* v = find(obj, key);
    if (!v) return true;
    // A number written as 3.0 is stored as floating point and refused here.
    if (!v->is_number_integer()) return fail(at(path, key), "expected an integer");
    const std::string bounds = "integer out of range " + std::to_string(lo) + ".." + std::to_string(hi);
    long long x = 0;
    // The parser stores non-negative integers as unsigned. One above the long long maximum, such
    // as 9223372036854775808, is refused before the cast, which could not hold it.
    if (v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return fail(at(path, key), bounds);
        x = static_cast<long long>(u);
    } else {
        x = v->get<long long>();
    }
    if (x < lo || x > hi) return fail(at(path, key), bounds);
    // Keeps the value only if the caller's lo and hi lie within int.
    out = static_cast<int>(x);
    return true;
}

bool JsonFields::boolean(const Json& obj, const char* key, const std::string& path, bool& out) {
    const Json* v = find(obj, key);
    if (!v) return true;
    if (!v->is_boolean()) return fail(at(path, key), "expected true or false");
    out = v->get<bool>();
    return true;
}

bool JsonFields::text(const Json& obj, const char* key, const std::string& path, std::size_t maxBytes,
                      std::string& out) {
    const Json* v = find(obj, key);
    if (!v) return true;
    if (!v->is_string()) return fail(at(path, key), "expected a string");
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > maxBytes) return fail(at(path, key), "string longer than " + std::to_string(maxBytes) + " bytes");
    out = s;
    return true;
}

bool JsonFields::relative(const Json& v, const std::string& path, RelativeAxis axis, RelativeKind kind,
                          RelativeValue& out) {
    if (v.is_number()) {
        float p = 0;
        if (!boundedNumber(v, -kMaxLayoutPoints, kMaxLayoutPoints, p))
            return fail(path, "number out of range " + range(-kMaxLayoutPoints, kMaxLayoutPoints));
        out = RelativeValue::points(p);
        return true;
    }
    if (!v.is_string()) return fail(path, "expected a number or a relative value string");
    const auto& s = v.get_ref<const std::string&>();
    // The length is checked first, so a string over 64 bytes never reaches the parser and fails
    // like one the grammar rejects.
    const auto parsed = s.size() <= kMaxRelativeText ? parseRelativeValue(s, axis, kind) : std::nullopt;
    if (!parsed) return fail(path, "bad relative value " + quote(s));
    out = *parsed;
    return true;
}

bool JsonFields::relativePair(const Json& obj, const char* key, const std::string& path, RelativeKind kind,
                              std::array<RelativeValue, 2>& out, bool& present) {
    const Json* v = find(obj, key);
    present = v != nullptr;
    if (!v) return true;
    const std::string p = at(path, key);
    if (!v->is_array() || v->size() != 2) return fail(p, "expected an array of two values");
    // If the second value fails, out[0] is already overwritten, so out counts only when the call
    // returns true.
    return relative((*v)[0], p + "[0]", RelativeAxis::X, kind, out[0]) &&
           relative((*v)[1], p + "[1]", RelativeAxis::Y, kind, out[1]);
}

bool JsonFields::pair(const Json& obj, const char* key, const std::string& path, float lo, float hi, Vec2& out,
                      bool& present) {
    const Json* v = find(obj, key);
    present = v != nullptr;
    if (!v) return true;
    const std::string p = at(path, key);
    if (!v->is_array() || v->size() != 2) return fail(p, "expected an array of two numbers");
    if (!boundedNumber((*v)[0], lo, hi, out.x) || !boundedNumber((*v)[1], lo, hi, out.y))
        return fail(p, "expected two numbers in " + range(lo, hi));
    return true;
}

bool JsonFields::scale(const Json& obj, const char* key, const std::string& path, Vec2& out, bool& present) {
    const Json* v = find(obj, key);
    present = v != nullptr;
    if (!v) return true;
    if (v->is_number()) {
        float s = 0;
        if (!boundedNumber(*v, -kMaxScale, kMaxScale, s))
            return fail(at(path, key), "number out of range " + range(-kMaxScale, kMaxScale));
        out = {s, s};
        return true;
    }
    // Tested here so the message names both accepted forms; pair() would mention only the array.
    if (!v->is_array()) return fail(at(path, key), "expected a number or an array of two numbers");
    return pair(obj, key, path, -kMaxScale, kMaxScale, out, present);
}

bool JsonFields::color(const Json& obj, const char* key, const std::string& path, Color4& out, bool& present,
                       bool& hasAlpha) {
    const Json* v = find(obj, key);
    present = v != nullptr;
    hasAlpha = false;
    if (!v) return true;
    const std::string p = at(path, key);
    if (!v->is_array() || (v->size() != 3 && v->size() != 4))
        return fail(p, "expected [r, g, b] or [r, g, b, a]");
    // Alpha starts at 255, so [10, 20, 30] comes out opaque.
    std::uint8_t c[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        // Unsigned values need only the upper test, signed ones both. 256 and -1 fail here, so the
        // cast to a byte below keeps the value.
        if (!e.is_number_integer() || (e.is_number_unsigned() ? e.get<unsigned long long>() > 255
                                                               : (e.get<long long>() < 0 || e.get<long long>() > 255)))
            return fail(p, "colour components must be integers 0..255");
        c[i] = static_cast<std::uint8_t>(e.get<long long>());
    }
    out = {c[0], c[1], c[2], c[3]};
    hasAlpha = v->size() == 4;
    return true;
}

} // namespace engine
