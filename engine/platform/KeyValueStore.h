#pragma once
// KeyValueStore: booleans, integers and strings by key, persisted as one JSON file in the
// writable directory. Every write saves the whole file crash-safely. A corrupt or truncated
// file loads as defaults, is kept aside as "<file>.corrupt" and is logged.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Log;

class KeyValueStore {
public:
    using Value = std::variant<bool, std::int64_t, std::string>;

    KeyValueStore(std::string path, Log& log);

    bool getBool(const std::string& key, bool def) const;
    std::int64_t getInt(const std::string& key, std::int64_t def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, std::int64_t v);
    void setString(const std::string& key, const std::string& v);

    const std::map<std::string, Value>& all() const { return values_; }
    const std::string& path() const { return path_; }

    // Parses the text of a store file; answers false (and leaves out) on malformed input.
    static bool parse(const std::string& text, std::map<std::string, Value>& out);
    // The text of a store file holding these values; parse() reads it back unchanged
    // (strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes).
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    void load();
    void save();

    std::string path_;
    Log& log_;
    std::map<std::string, Value> values_;
};

} // namespace engine
