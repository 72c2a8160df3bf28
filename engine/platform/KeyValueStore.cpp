/*
 * Keeps a map of scalars that is filled once, at construction, answers reads from it and rewrites
 * the whole file after each set. The lock decides first: while another process holds it, the file
 * is neither read nor written and the map starts empty. Otherwise load() fills the map, moves a
 * bad file aside or, when the file cannot be read, clears persists_. Nothing sets that flag again,
 * so setters then change the map alone.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {
using json = nlohmann::json;

// A store file is one object of scalars; a value nested once is dropped alone, and deeper
// text is refused before the parser builds it, so outside input can never make a deep tree
// to copy or dump.
constexpr int kMaxDepth = 2;

bool toValue(const json& j, KeyValueStore::Value& out) {
    switch (j.type()) {
    case json::value_t::boolean: out = j.get<bool>(); return true;
    case json::value_t::number_integer: out = j.get<std::int64_t>(); return true;
    case json::value_t::number_unsigned: {
        const auto u = j.get<std::uint64_t>();
        // The parser reports integers without a minus sign as unsigned. 9223372036854775807 still
        // fits; 9223372036854775808 would turn negative in the cast, so it is refused.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    case json::value_t::string: out = j.get<std::string>(); return true;
    default: return false;  // float, null, array, object: not a store value
    }
}

template <class T>
const T* lookup(const std::map<std::string, KeyValueStore::Value>& values, const std::string& key) {
    const auto it = values.find(key);
    // get_if answers null for another type too, so a getter gives its default both for a missing
    // key and for a mismatch, such as getInt() on a stored true.
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
} // namespace

KeyValueStore::KeyValueStore(std::string path, Log& log)
    : path_(std::move(path)), log_(log), lock_(std::make_unique<FileLock>(path_ + ".lock")) {
    if (heldElsewhere()) {
        keepInMemory("is in use by another process");
        return;
    }
    // Without the lock, a temporary may belong to a writer still at work, so the clean-up needs
    // Held; loading needs only that the lock is not Busy.
    if (lock_->state() == FileLock::State::Held) removeLeftoverTemporaries(path_);
    load();
}

// Defined here because unique_ptr needs the complete FileLock to delete it, and the header only
// declares it.
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::heldElsewhere() const { return lock_->state() == FileLock::State::Busy; }

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    const bool* v = lookup<bool>(values_, key);
    return v ? *v : def;
}

std::int64_t KeyValueStore::getInt(const std::string& key, std::int64_t def) const {
    const std::int64_t* v = lookup<std::int64_t>(values_, key);
    return v ? *v : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    const std::string* v = lookup<std::string>(values_, key);
    return v ? *v : def;
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    values_[key] = v;
    save();
}

void KeyValueStore::setInt(const std::string& key, std::int64_t v) {
    values_[key] = v;
    save();
}

void KeyValueStore::setString(const std::string& key, const std::string& v) {
    values_[key] = v;
    save();
}

bool KeyValueStore::parse(const std::string& text, std::map<std::string, Value>& out,
                          std::vector<std::string>* dropped) {
    // {"a":[1]} has depth 2 and loses only "a"; {"a":[[1]]} has depth 3 and the whole text is
    // refused.
    if (text.size() > kMaxFileBytes || jsonNestsDeeperThan(text, kMaxDepth)) return false;
    // With false the parser throws nothing; malformed text comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    std::map<std::string, Value> values;
    for (const auto& [key, j] : doc.items()) {
        Value v;
        if (toValue(j, v)) values.emplace(key, std::move(v));
        else if (dropped) dropped->push_back(key);
    }
    out = std::move(values);
    return true;
}

std::string KeyValueStore::serialize(const std::map<std::string, Value>& values) {
    json doc = json::object();
    for (const auto& [key, v] : values) {
        // The key is captured by an initialiser because a C++17 lambda cannot capture a structured
        // binding.
        std::visit([&, &k = key](const auto& x) { doc[k] = x; }, v);
    }
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void KeyValueStore::load() {
    const FileRead file = readRegularFile(path_, kMaxFileBytes);
    if (file.fault == FileRead::Fault::Missing) return;  // first run: nothing stored yet
    if (file.fault == FileRead::Fault::TooLarge)
        return setAside("is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    if (!file.ok()) return keepInMemory("is " + file.why());
    std::vector<std::string> dropped;
    // A failed parse leaves values_ untouched, hence still empty here.
    if (!parse(file.bytes, values_, &dropped)) return setAside("is not a valid store file");
    for (const std::string& key : dropped)
        log_.error("store: " + path_ + ": the value of \"" + key + "\" is no bool, integer or string; dropped");
}

// Keeps the bad file for inspection and starts from defaults; the next write makes a new one.
void KeyValueStore::setAside(const std::string& why) {
    namespace fs = std::filesystem;
    // With an error code, a failed rename ends up in the log line instead of throwing out of the
    // constructor.
    std::error_code ec;
    const std::string aside = path_ + ".corrupt";
    fs::rename(path_, aside, ec);
    log_.error("store: " + path_ + " " + why + "; " +
               (ec ? "could not move it aside (" + ec.message() + ")" : "kept as " + aside) +
               ", starting from defaults");
}

void KeyValueStore::keepInMemory(const std::string& why) {
    persists_ = false;
    log_.error("store: " + path_ + " " + why + "; playing on in memory, it is not written");
}

void KeyValueStore::save() {
    // After a failed write the value stays in the map and the next set writes everything again.
    if (persists_ && !writeFileAtomically(path_, serialize(values_))) log_.error("store: cannot write " + path_);
}

} // namespace engine
