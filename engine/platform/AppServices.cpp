/*
 * Answers the application's questions about its system, letting an override win over SDL and the C
 * library. Override dates enter as text through parseDateTime(), which checks the fields and
 * derives weekday and day of year by counting days from 1970; system time enters through fromTm(),
 * which shifts the C conventions to those of DateTime. Notifications run over copies of the
 * listener lists, in the order of registration.
 */
#include "engine/platform/AppServices.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <ctime>

namespace engine {
namespace {
// Indexed by the value of Platform, so the order must match the enum: parsePlatform() casts the
// index back and platformName() uses the value as index.
constexpr std::array<const char*, 6> kPlatformNames = {"android", "iphone", "ipad",
                                                       "mac",     "windows", "linux"};

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date (negative before it).
long long daysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, which puts the leap day at its very end; January and
    // February belong to the year before.
    y -= m <= 2;
    // Integer division rounds towards zero, so negative years are shifted first to round down:
    // year -1 gives -400 / 400 = -1.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day zero to 1970-01-01. That date has
    // y = 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Reads `len` decimal digits at `pos`; -1 when any of them is not a digit.
int digits(const std::string& s, std::size_t pos, std::size_t len) {
    int v = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

DateTime fromTm(const std::tm& t) {
    DateTime d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.min = t.tm_min;
    d.sec = t.tm_sec;
    d.wday = t.tm_wday;
    // tm_yday counts from 0, DateTime::yday from 1.
    d.yday = t.tm_yday + 1;
    d.isdst = t.tm_isdst > 0;
    return d;
}

// IPhone and IPad are never answered here; they can only come from the platform override.
constexpr Platform compiledPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__)
    return Platform::Mac;
#elif defined(_WIN32)
    return Platform::Windows;
#else
    return Platform::Linux;
#endif
}
} // namespace

std::optional<Platform> parsePlatform(const std::string& s) {
    for (std::size_t i = 0; i < kPlatformNames.size(); ++i) {
        if (s == kPlatformNames[i]) return static_cast<Platform>(i);
    }
    return std::nullopt;
}

const char* platformName(Platform p) {
    const auto i = static_cast<std::size_t>(p);
    return i < kPlatformNames.size() ? kPlatformNames[i] : "unknown";
}

std::optional<DateTime> parseDateTime(const std::string& s) {
    // "YYYY-MM-DDTHH:MM:SS", every field fixed width.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':') {
        return std::nullopt;
    }
    DateTime d;
    d.year = digits(s, 0, 4);
    d.month = digits(s, 5, 2);
    d.day = digits(s, 8, 2);
    d.hour = digits(s, 11, 2);
    d.min = digits(s, 14, 2);
    d.sec = digits(s, 17, 2);
    // The -1 that digits() gives for a non-digit fails these range checks. The month must be
    // tested before the day, because daysInMonth() indexes its table with it.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > daysInMonth(d.year, d.month) || d.hour < 0 || d.hour > 23 || d.min < 0 ||
        d.min > 59 || d.sec < 0 || d.sec > 59) {
        return std::nullopt;
    }
    const long long days = daysFromCivil(d.year, d.month, d.day);
    // The remainder is negative for dates before 1970, hence the + 7. 1969-12-31 is day -1: (-1 +
    // 7 + 4) % 7 = 3, a Wednesday.
    d.wday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    d.yday = static_cast<int>(days - daysFromCivil(d.year, 1, 1)) + 1;
    d.isdst = false;
    return d;
}

void AppServices::notifyBackground() {
    // A snapshot, so a listener that adds listeners does not disturb this round.
    const auto listeners = background_;
    for (const auto& fn : listeners) fn();
}

void AppServices::notifyForeground() {
    const auto listeners = foreground_;
    for (const auto& fn : listeners) fn();
}

DesktopAppServices::DesktopAppServices(Overrides o) : o_(std::move(o)) {}

Platform DesktopAppServices::platform() const { return o_.platform.value_or(compiledPlatform()); }

Language DesktopAppServices::language() const {
    if (o_.language) return *o_.language;
    // NULL when the system names no locale (neither LANG nor LANGUAGE on Linux).
    SDL_Locale* locales = SDL_GetPreferredLocales();
    // Only the first, most preferred locale counts: Chinese in second place still gives Other.
    const bool chinese = locales && locales[0].language &&
                         std::strcmp(locales[0].language, "zh") == 0;
    SDL_free(locales);
    return chinese ? Language::Chinese : Language::Other;
}

DateTime DesktopAppServices::now() const {
    if (o_.date) return *o_.date;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return fromTm(local);
}

long long DesktopAppServices::epochSeconds() const {
    // With a date override the clock stands still, as each call converts the same fixed date.
    if (!o_.date) return static_cast<long long>(std::time(nullptr));
    const DateTime& d = *o_.date;
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.min;
    t.tm_sec = d.sec;
    t.tm_isdst = -1;  // the local zone decides, so the override reads as local wall time
    return static_cast<long long>(std::mktime(&t));
}

void DesktopAppServices::openUrl(const std::string& url) {
    opened_.push_back(url);
    // SDL starts the system's opener and cannot tell whether a browser showed the page.
    if (o_.openInSystem) SDL_OpenURL(url.c_str());
}

} // namespace engine
