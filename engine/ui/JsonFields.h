#pragma once
// JsonFields: typed, bounded reads of the fields of outside JSON (layout files), keeping the
// first fault as "path: what". Used by the layout loader and the timeline parser only.
//
// Each read of an optional field answers true when the field is absent (leaving the output
// as it was) or valid, and false, after recording the fault, when it has the wrong type or
// lies out of bounds. Nothing here throws, dumps or copies the outside value.
#include "engine/core/Types.h"
#include "engine/ui/RelativeValue.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace engine {

class JsonFields {
public:
    using Json = nlohmann::json;

    bool fail(const std::string& path, const std::string& what);
    bool failed() const { return failed_; }
    const std::string& fault() const { return fault_; }

    // The member of that key, or nullptr when absent (or obj is no object).
    static const Json* find(const Json& obj, const char* key);
    // A short printable form of a string value, for error lines.
    static std::string quote(const std::string& s);

    bool number(const Json& obj, const char* key, const std::string& path, float lo, float hi, float& out);
    bool integer(const Json& obj, const char* key, const std::string& path, long long lo, long long hi, int& out);
    bool boolean(const Json& obj, const char* key, const std::string& path, bool& out);
    bool text(const Json& obj, const char* key, const std::string& path, std::size_t maxBytes, std::string& out);
    // One relative value: a number (points) or a string of the grammar.
    bool relative(const Json& v, const std::string& path, RelativeAxis axis, RelativeKind kind, RelativeValue& out);
    // [x, y] or [width, height] of relative values.
    bool relativePair(const Json& obj, const char* key, const std::string& path, RelativeKind kind,
                      std::array<RelativeValue, 2>& out, bool& present);
    // [x, y] of plain numbers within bounds.
    bool pair(const Json& obj, const char* key, const std::string& path, float lo, float hi, Vec2& out,
              bool& present);
    // A number s (both axes) or [sx, sy].
    bool scale(const Json& obj, const char* key, const std::string& path, Vec2& out, bool& present);
    // [r, g, b] or [r, g, b, a], integers 0..255; `hasAlpha` tells whether a was given.
    bool color(const Json& obj, const char* key, const std::string& path, Color4& out, bool& present,
               bool& hasAlpha);

private:
    bool failed_ = false;
    std::string fault_;
};

} // namespace engine
