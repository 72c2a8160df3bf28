/*
 * Fills a Settings from a JSON file, then lets environment variables override its texts. readFile
 * turns every failure into an empty object, so load can look up keys without checking and a bad
 * file costs only its own values. One table drives the loop over the text fields; the switch is
 * read separately, from the file alone.
 */
#include "app/Settings.h"

#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>


namespace {

// The member pointer lets one loop fill different fields, so a new text setting needs a member in
// Settings and a row in kFields.
struct Field {
    std::string Settings::*member;
    const char* key;
    const char* env;
    const char* offMessage;
};

const Field kFields[] = {
    {&Settings::promoPrimary, "promoPrimary", "TILVANE_PROMO_PRIMARY", "no primary promotion endpoint: promotion off"},
    {&Settings::promoFallback, "promoFallback", "TILVANE_PROMO_FALLBACK", "no fallback promotion endpoint: the primary one serves alone"},
    {&Settings::promoSecret, "promoSecret", "TILVANE_PROMO_SECRET", "no promotion signing secret: promotion off"},
    {&Settings::contactMail, "contactMail", "TILVANE_CONTACT_MAIL", "no contact mail address: the contact strip shows none"},
    {&Settings::appsLink, "appsLink", "TILVANE_APPS_LINK", "no link to the maker's apps: other-apps buttons open nothing"},
    {&Settings::rateLink, "rateLink", "TILVANE_RATE_LINK", "no store rating link: rating opens nothing"},
    {&Settings::iosPackage, "iosPackage", "TILVANE_IOS_PACKAGE", "no iOS package name: the desktop host answers none"},
};

nlohmann::json readFile(const std::string& file, engine::Log& log) {
    if (file.empty()) return nlohmann::json::object();
    // A settings file is a few lines; a FIFO or a device is refused without waiting on it.
    constexpr std::size_t kMaxBytes = 1u << 20;
    const engine::FileRead read = engine::readRegularFile(file, kMaxBytes);
    // An absent file is normal and passes silently; any other read fault is logged.
    if (read.fault == engine::FileRead::Fault::Missing) return nlohmann::json::object();
    if (!read.ok()) {
        log.error("Settings: " + file + " is " + read.why() + "; its values are ignored");
        return nlohmann::json::object();
    }
    // Settings are one object of texts and switches; deeper text is refused before parsing.
    constexpr int kMaxDepth = 8;
    if (engine::jsonNestsDeeperThan(read.bytes, kMaxDepth)) {
        log.error("Settings: " + file + " nests deeper than " + std::to_string(kMaxDepth) + " levels; its values are ignored");
        return nlohmann::json::object();
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    auto j = nlohmann::json::parse(read.bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log.error("Settings: " + file + " is not a JSON object; its values are ignored");
        return nlohmann::json::object();
    }
    return j;
}

} // namespace

Settings Settings::load(const std::string& file, const Env& env, engine::Log& log) {
    Settings s;
    const nlohmann::json j = readFile(file, log);
    for (const Field& f : kFields) {
        if (auto it = j.find(f.key); it != j.end()) {
            // A value of the wrong type leaves the field as it was; the message names the key and
            // file, never the value, which may be the secret.
            if (it->is_string()) s.*f.member = it->get<std::string>();
            else log.error(std::string("Settings: \"") + f.key + "\" in " + file + " is not a text");
        }
        // An empty Env is skipped because calling it would throw. A variable set to "" still
        // counts: it clears the file's value, and the off message follows.
        if (const char* v = env ? env(f.env) : nullptr) s.*f.member = v;
        if ((s.*f.member).empty()) log.info(std::string("Settings: ") + f.offMessage);
    }
    if (auto it = j.find("colourBlindSymbols"); it != j.end()) {
        if (it->is_boolean()) s.colourBlindSymbols = it->get<bool>();
        else log.error("Settings: \"colourBlindSymbols\" in " + file + " is not true or false");
    }
    return s;
}
