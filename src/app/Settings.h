#pragma once
// Settings: the deployment values of this installation, from a JSON settings file and from
// environment variables that override it. A missing value leaves its feature off; the
// signing secret is never logged or dumped.
#include <functional>
#include <string>

namespace engine { class Log; }

struct Settings {
    std::string promoPrimary;   // TILVANE_PROMO_PRIMARY / "promoPrimary"
    std::string promoFallback;  // TILVANE_PROMO_FALLBACK / "promoFallback"
    std::string promoSecret;    // TILVANE_PROMO_SECRET / "promoSecret"
    std::string contactMail;    // TILVANE_CONTACT_MAIL / "contactMail"
    std::string appsLink;       // TILVANE_APPS_LINK / "appsLink"
    std::string rateLink;       // TILVANE_RATE_LINK / "rateLink"
    std::string iosPackage;     // TILVANE_IOS_PACKAGE / "iosPackage"
    bool colourBlindSymbols = false;  // "colourBlindSymbols": the option's default while the store has none

    using Env = std::function<const char*(const char*)>;
    // Reads the file (absent is fine, malformed is one error line) then the environment;
    // logs one line per missing value naming the feature it leaves off.
    static Settings load(const std::string& file, const Env& env, engine::Log& log);
};
