/*
 * Turns property list text into a ParticleDescription in two stages. PlistCursor walks the text
 * token by token and readDict uses it to collect the numeric values into a map;
 * parseParticleDescription then copies the known keys into fields, checking each against its
 * bounds. Syntax faults stop the reading at once, while bounds are checked for the whole set
 * before the result is refused. In both cases the error string says what went wrong and no partial
 * description is returned.
 */
#include "engine/ui/ParticleDescription.h"

#include "engine/platform/DecimalText.h"

#include <cctype>
#include <cmath>
#include <map>
#include <string_view>

namespace engine {
namespace {

// A cursor over the XML text that reads the flat <dict> of a property list.
class PlistCursor {
public:
    // Holds a view and copies nothing, so the text must outlive the cursor and the pieces
    // textUntil returns.
    explicit PlistCursor(std::string_view s) : s_(s) {}

    // Skips white space, comments, processing instructions and the doctype.
    void skipMisc() {
        // Repeats because a comment may be followed by white space, another comment or a
        // declaration.
        for (;;) {
            while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            // Must be tested before the plain "<!" case, which would end the comment at the first
            // '>' inside it.
            if (rest().starts_with("<!--")) skipPast("-->");
            else if (rest().starts_with("<?")) skipPast("?>");
            else if (rest().starts_with("<!")) skipPast(">");
            else return;
        }
    }
    // On a mismatch only the skipped space and comments are consumed, so callers can try one tag
    // after another at the same place.
    bool take(std::string_view token) {
        skipMisc();
        if (!rest().starts_with(token)) return false;
        pos_ += token.size();
        return true;
    }
    bool peek(std::string_view token) {
        skipMisc();
        return rest().starts_with(token);
    }
    // Reads character data up to the closing tag and consumes the tag.
    std::optional<std::string_view> textUntil(std::string_view closing) {
        // Takes the text as it stands: entities are not decoded and comments inside it are not
        // removed. Without a closing tag the cursor stays put.
        const auto end = s_.find(closing, pos_);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view text = s_.substr(pos_, end - pos_);
        pos_ = end + closing.size();
        return text;
    }
    bool atEnd() { skipMisc(); return pos_ >= s_.size(); }

private:
    std::string_view rest() const { return s_.substr(pos_); }
    void skipPast(std::string_view end) {
        const auto e = s_.find(end, pos_);
        // An unterminated construct consumes the rest of the text, which ends skipMisc's loop and
        // keeps pos_ within the range substr accepts.
        pos_ = e == std::string_view::npos ? s_.size() : e + end.size();
    }
    std::string_view s_;
    std::size_t pos_ = 0;
};

// Strips surrounding white space and a leading plus before parsing; text that is no number, or not
// a finite one, gives nullopt.
std::optional<double> toNumber(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const std::optional<double> v = parseDecimal(t);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Reads <dict> ... </dict> into key -> number; string values are kept out (not used).
bool readDict(PlistCursor& c, std::map<std::string, double, std::less<>>& out, std::string& error) {
    auto fail = [&error](std::string what) {
        error = std::move(what);
        return false;
    };
    if (!c.take("<dict>")) return fail("no <dict>");
    // Text that runs out before the closing tag ends the loop too, since the next <key> is then
    // not found.
    while (!c.take("</dict>")) {
        if (!c.take("<key>")) return fail("expected <key>");
        const auto key = c.textUntil("</key>");
        if (!key) return fail("unterminated <key>");
        if (key->size() > 128) return fail("key too long");
        std::optional<double> value;
        if (c.take("<real>")) {
            const auto t = c.textUntil("</real>");
            // The assignment inside the condition stores the number and tests it in one go; a
            // missing closing tag and a bad number share the message.
            if (!t || !(value = toNumber(*t))) return fail("bad <real> for " + std::string(*key));
        } else if (c.take("<integer>")) {
            const auto t = c.textUntil("</integer>");
            if (!t || !(value = toNumber(*t))) return fail("bad <integer> for " + std::string(*key));
        } else if (c.take("<true/>")) {
            value = 1;
        } else if (c.take("<false/>")) {
            value = 0;
        } else if (c.take("<string>")) {
            if (!c.textUntil("</string>")) return fail("unterminated <string>");
        } else if (c.take("<string/>")) {
        } else if (c.take("<data>")) {
            if (!c.textUntil("</data>")) return fail("unterminated <data>");
        } else {
            // Nested dictionaries and arrays end up here, so a file containing one is refused even
            // if its key is of no interest.
            return fail("unsupported value for " + std::string(*key));
        }
        // Strings and data leave value empty and never enter the map, so a required key given as a
        // string is later reported missing. When a key has several numeric values, the last one
        // wins.
        if (value) out[std::string(*key)] = *value;
    }
    return true;
}

} // namespace

std::optional<ParticleDescription> parseParticleDescription(const std::string& xml, std::string& error) {
    auto bad = [&error](std::string what) {
        error = std::move(what);
        return std::nullopt;
    };
    PlistCursor c(xml);
    // The wrapper is optional: a bare <dict> is accepted as well. Reading up to '>' skips the
    // attributes of the tag.
    if (c.peek("<plist") && !(c.take("<plist") && c.textUntil(">"))) return bad("bad <plist>");
    std::map<std::string, double, std::less<>> v;
    if (!readDict(c, v, error)) return std::nullopt;
    c.take("</plist>");
    // Trailing comments and white space are skipped by atEnd; anything else is an error.
    if (!c.atEnd()) return bad("text after the dictionary");

    ParticleDescription d;
    bool ok = true;
    // Reads a key within bounds into the field; a missing key keeps the default.
    auto get = [&](const char* key, double lo, double hi, float& field) {
        const auto it = v.find(key);
        if (it == v.end()) return;
        if (it->second < lo || it->second > hi) {
            // Only the first value out of range is reported; later ones leave the message alone.
            if (ok) error = std::string(key) + " out of range";
            ok = false;
            return;
        }
        field = static_cast<float>(it->second);
    };
    // These two have no usable default, as the emission rate is computed from them.
    if (!v.contains("maxParticles")) return bad("missing maxParticles");
    if (!v.contains("particleLifespan")) return bad("missing particleLifespan");
    float maxParticles = 0;
    get("maxParticles", 0, 10000, maxParticles);
    // Read through a float like the other fields, then cut to a whole number: 10.7 becomes 10. The
    // upper bound of 10000 is well within what a float holds exactly.
    d.maxParticles = static_cast<int>(maxParticles);
    get("particleLifespan", 0, 1000, d.lifespan);
    get("particleLifespanVariance", 0, 1000, d.lifespanVariance);
    get("speed", -100000, 100000, d.speed);
    get("speedVariance", 0, 100000, d.speedVariance);
    get("angle", -36000, 36000, d.angle);
    get("angleVariance", 0, 36000, d.angleVariance);
    get("startColorRed", 0, 1, d.startColor.r);
    get("startColorGreen", 0, 1, d.startColor.g);
    get("startColorBlue", 0, 1, d.startColor.b);
    get("startColorAlpha", 0, 1, d.startColor.a);
    get("finishColorRed", 0, 1, d.finishColor.r);
    get("finishColorGreen", 0, 1, d.finishColor.g);
    get("finishColorBlue", 0, 1, d.finishColor.b);
    get("finishColorAlpha", 0, 1, d.finishColor.a);
    get("startParticleSize", 0, 10000, d.startSize);
    get("finishParticleSize", -1, 10000, d.finishSize);
    get("sourcePositionVariancex", 0, 100000, d.sourceVariance.x);
    get("sourcePositionVariancey", 0, 100000, d.sourceVariance.y);
    get("gravityx", -100000, 100000, d.gravity.x);
    get("gravityy", -100000, 100000, d.gravity.y);
    get("duration", -1, 100000, d.duration);
    // Checked once after all the keys, because get can only record a failure and not leave the
    // function.
    if (!ok) return std::nullopt;
    return d;
}

} // namespace engine
