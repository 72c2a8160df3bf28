#pragma once
// KeyValueStore: booleans, integers and strings by key, persisted as one JSON file in the
// writable directory. Every write saves the whole file crash-safely. A corrupt, truncated or
// oversized file loads as defaults, is kept aside as "<file>.corrupt" and is logged; a value
// of another type is dropped alone, with a line.
//
// One store object per file at a time: it holds a lock on "<file>.lock" for its life, so a
// second process never writes back its stale copy, and the holder may clear what a writer
// killed mid-write left beside the file. A store that is held elsewhere, or whose
// file exists but cannot be read (permissions, not a regular file), is never written over:
// it plays on in memory, with one line.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class FileLock;
class Log;

class KeyValueStore {
public:
    using Value = std::variant<bool, std::int64_t, std::string>;

    // The largest store file that is read; a larger one is set aside as corrupt.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    KeyValueStore(std::string path, Log& log);
    ~KeyValueStore();

    bool getBool(const std::string& key, bool def) const;
    std::int64_t getInt(const std::string& key, std::int64_t def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, std::int64_t v);
    void setString(const std::string& key, const std::string& v);

    const std::map<std::string, Value>& all() const { return values_; }
    const std::string& path() const { return path_; }
    // Whether writes reach the file (false: held by another process, or unreadable).
    bool persists() const { return persists_; }
    // Whether another process holds this store's file.
    bool heldElsewhere() const;

    // Parses the text of a store file; answers false (and leaves out) on malformed input.
    // Values that are no bool, integer or string are left out and their keys added to dropped.
    static bool parse(const std::string& text, std::map<std::string, Value>& out,
                      std::vector<std::string>* dropped = nullptr);
    // The text of a store file holding these values; parse() reads it back unchanged
    // (strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes).
    static std::string serialize(const std::map<std::string, Value>& values);

private:
    void load();
    void save();
    void setAside(const std::string& why);
    void keepInMemory(const std::string& why);

    std::string path_;
    Log& log_;
    std::unique_ptr<FileLock> lock_;
    bool persists_ = true;
    std::map<std::string, Value> values_;
};

} // namespace engine
