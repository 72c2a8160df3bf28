/*
 * Checks the desktop answers to what an app asks of its platform: which platform and language it
 * is, the date and time, opening URLs, and moves to the background and back. A value given in
 * Overrides wins, otherwise the system is asked. The system's answers depend on environment
 * variables, so the tests set these through ScopedEnv for as long as a test or table row lasts.
 * The date parser is checked on its own, against a table, the C library's calendar and a list of
 * malformed texts.
 */
#include "engine/platform/AppServices.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <thread>

namespace {
using namespace engine;
using testutil::readText;
using testutil::TempDir;
using testutil::writeText;

// Sets (or, with nullopt, unsets) environment variables for one scope and restores them.
class ScopedEnv {
public:
    // Copies the old value before changing it, because setenv may invalidate the pointer getenv
    // returned. Name a variable once per scope: a second entry would save the value set by the
    // first and restore that. It does not call tzset, so a test that changes TZ has to do so
    // itself.
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }
    // Ends with tzset so that the C library takes up the restored TZ; without it, later tests
    // could go on in the zone set here.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        ::tzset();
    }

private:
    // A nullopt marks a variable that was not set before, which has to be removed again, not set
    // to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PlatformAppServices, NamesParseBothWays) {
    for (Platform p : {Platform::Android, Platform::IPhone, Platform::IPad, Platform::Mac,
                       Platform::Windows, Platform::Linux}) {
        EXPECT_EQ(parsePlatform(platformName(p)), p) << platformName(p);
    }
    EXPECT_STREQ(platformName(Platform::IPhone), "iphone");
    EXPECT_STREQ(platformName(Platform::Android), "android");
    // The match is on the whole text and its exact case: a trailing space, a shortened name or an
    // extra letter is refused.
    for (const char* bad : {"", "Android", "IPHONE", "linux ", "win", "ios", "androidx"}) {
        EXPECT_EQ(parsePlatform(bad), std::nullopt) << '"' << bad << '"';
    }
}

TEST(PlatformAppServices, ParseDateTimeValidDates) {
    // wday counts from 0 for Sunday, yday from 1. The leap rule shows in the last columns: 1 March
    // is day 60 in 1900, which has no 29 February, and day 61 in 2000, which has one.
    const struct {
        const char* text;
        int year, month, day, hour, min, sec, wday, yday;
    } cases[] = {
        {"2026-01-01T00:00:00", 2026, 1, 1, 0, 0, 0, 4, 1},
        {"2026-02-28T23:59:59", 2026, 2, 28, 23, 59, 59, 6, 59},
        {"2024-02-29T12:34:56", 2024, 2, 29, 12, 34, 56, 4, 60},
        {"2024-12-31T08:00:00", 2024, 12, 31, 8, 0, 0, 2, 366},
        {"2023-12-31T08:00:00", 2023, 12, 31, 8, 0, 0, 0, 365},
        {"2000-03-01T00:00:00", 2000, 3, 1, 0, 0, 0, 3, 61},
        {"1900-03-01T00:00:00", 1900, 3, 1, 0, 0, 0, 4, 60},
        {"1970-01-01T00:00:00", 1970, 1, 1, 0, 0, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = parseDateTime(c.text);
        // An assert, since the lines below read through the optional.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->year, c.year);
        EXPECT_EQ(d->month, c.month);
        EXPECT_EQ(d->day, c.day);
        EXPECT_EQ(d->hour, c.hour);
        EXPECT_EQ(d->min, c.min);
        EXPECT_EQ(d->sec, c.sec);
        EXPECT_EQ(d->wday, c.wday);
        EXPECT_EQ(d->yday, c.yday);
        EXPECT_FALSE(d->isdst);
    }
}

TEST(PlatformAppServices, ParseDateTimeAgreesWithTheCalendarEveryDay) {
    // Every day of two and a half centuries against the C library's own calendar.
    const std::time_t start = -2208988800LL;  // 1900-01-01 UTC
    // Moves on by one UTC day at a time, and gmtime_r reads it as UTC, so no change of summer time
    // can skip or repeat a date. The start lies below what 32 bits can hold, so time_t has to be
    // wider. The time of day in the text is fixed; only the date varies.
    for (std::time_t t = start; t < start + 250LL * 366 * 86400; t += 86400) {
        std::tm u{};
        gmtime_r(&t, &u);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT13:05:09", &u);
        const auto d = parseDateTime(text);
        ASSERT_TRUE(d) << text;
        ASSERT_EQ(d->wday, u.tm_wday) << text;
        // struct tm counts the days of the year from 0, DateTime from 1.
        ASSERT_EQ(d->yday, u.tm_yday + 1) << text;
    }
}

TEST(PlatformAppServices, ParseDateTimeRefusesWhatIsNoRealDateTime) {
    // The form is strict: fixed widths, dashes and colons in their places, a T in the middle, and
    // nothing after the seconds, be it a zone letter or a line break. The values must exist too,
    // so 24:00, a 60th second, year 0 and 29 February 1900 are refused.
    for (const char* bad : {
             "2026-02-30T00:00:00", "2023-02-29T00:00:00", "1900-02-29T00:00:00",
             "2026-04-31T00:00:00", "2026-13-01T00:00:00", "2026-00-10T00:00:00",
             "2026-01-00T00:00:00", "0000-01-01T00:00:00", "2026-01-01T24:00:00",
             "2026-01-01T23:60:00", "2026-01-01T23:59:60", "2026-01-01 00:00:00",
             "2026-1-01T00:00:00",  "2026-01-01T00:00",    "2026-01-01T00:00:00Z",
             "+026-01-01T00:00:00", "2026-01-01T0a:00:00", "2026/01/01T00:00:00",
             "",                    "garbage",             "2026-01-01T00:00:00\n",
         }) {
        EXPECT_EQ(parseDateTime(bad), std::nullopt) << '"' << bad << '"';
    }
}

TEST(PlatformAppServices, OverridesAnswerForTheSystem) {
    // Must be a named object: a temporary would put the old values back at the end of the
    // statement. LANG makes the answer of the plain services below predictable, and TZ set to UTC
    // fixes which instant the overridden date stands for.
    const ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", std::nullopt},
                        {"SDL_PREFERRED_LOCALES", std::nullopt}, {"TZ", "UTC"}};
    ::tzset();
    const DateTime date = *parseDateTime("2026-01-01T00:00:00");
    DesktopAppServices app({Platform::IPad, Language::Chinese, date, false});
    EXPECT_EQ(app.platform(), Platform::IPad);
    EXPECT_EQ(app.language(), Language::Chinese);
    EXPECT_EQ(app.now().year, 2026);
    EXPECT_EQ(app.now().yday, 1);
    // 2026 begins 20454 days after 1970-01-01, and 20454 * 86400 = 1767225600.
    EXPECT_EQ(app.epochSeconds(), 1767225600LL);  // 2026-01-01T00:00:00 in UTC

    // The system's answers when nothing is overridden; Linux is what this build targets.
    DesktopAppServices plain({});
    EXPECT_EQ(plain.platform(), Platform::Linux);
    EXPECT_EQ(plain.language(), Language::Other);
}

TEST(PlatformAppServices, NowWithoutOverrideIsTheLocalClock) {
    DesktopAppServices app({});
    // The clock is read before and after the calls, so the results have to lie between the two
    // however long the calls take.
    const std::time_t before = std::time(nullptr);
    const DateTime d = app.now();
    const long long epoch = app.epochSeconds();
    const std::time_t after = std::time(nullptr);
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.min;
    t.tm_sec = d.sec;
    // When clocks go back, one local hour occurs twice; the flag tells mktime which of the two is
    // meant.
    t.tm_isdst = d.isdst ? 1 : 0;
    // Turns local time back into seconds and also fills in tm_yday and tm_wday from the date,
    // which gives the checks below values that do not come from DateTime.
    const std::time_t back = std::mktime(&t);
    EXPECT_GE(back, before);
    EXPECT_LE(back, after);
    EXPECT_EQ(t.tm_yday + 1, d.yday);
    EXPECT_EQ(t.tm_wday, d.wday);
    EXPECT_GE(epoch, before);
    EXPECT_LE(epoch, after);
}

TEST(PlatformAppServices, LanguageComesFromTheSystemLocale) {
    const struct {
        std::optional<std::string> lang, language;
        Language expected;
    } cases[] = {
        {"zh_CN.UTF-8", std::nullopt, Language::Chinese},
        {"zh_TW", std::nullopt, Language::Chinese},
        {std::nullopt, "zh_CN:en_US", Language::Chinese},
        {"en_US.UTF-8", std::nullopt, Language::Other},
        {"C", std::nullopt, Language::Other},
        {std::nullopt, std::nullopt, Language::Other},  // no locale named at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang.value_or("(unset)") + " / " + c.language.value_or("(unset)"));
        // Sets both variables for the row, or removes them. SDL_PREFERRED_LOCALES is removed
        // because SDL would take its locales from there and the row would not matter.
        const ScopedEnv env{{"LANG", c.lang}, {"LANGUAGE", c.language},
                            {"SDL_PREFERRED_LOCALES", std::nullopt}};
        EXPECT_EQ(DesktopAppServices({}).language(), c.expected);
        // An override wins over the system.
        DesktopAppServices::Overrides o;
        // Picks the opposite of the system's answer; with the same language, an ignored override
        // would go unnoticed.
        o.language = c.expected == Language::Chinese ? Language::Other : Language::Chinese;
        EXPECT_EQ(DesktopAppServices(o).language(), *o.language);
    }
}

TEST(PlatformAppServices, OpenedUrlsAreRecordedInOrder) {
    DesktopAppServices::Overrides o;
    o.openInSystem = false;
    DesktopAppServices app(o);
    app.openUrl("https://example.com/a");
    app.openUrl("https://example.com/b?x=1&y=2");
    // A repeated URL is recorded again, not merged with the first.
    app.openUrl("https://example.com/a");
    EXPECT_EQ(app.openedUrls(), (std::vector<std::string>{"https://example.com/a",
                                                          "https://example.com/b?x=1&y=2",
                                                          "https://example.com/a"}));
}

TEST(PlatformAppServices, OpenInSystemRunsTheSystemOpener) {
    // A stand-in opener first on PATH appends every URL it is given to a file.
    TempDir dir;
    const std::string record = dir.file("opened.txt");
    const std::string opener = dir.file("xdg-open");
    // The script writes its first argument and a line break to the record. The path stands in
    // single quotes, so it must not contain one itself.
    writeText(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n");
    // The script can be started by name only with its execute bit set.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const ScopedEnv env{{"PATH", dir.path() + ":" + std::getenv("PATH")}};

    DesktopAppServices::Overrides quiet;
    quiet.openInSystem = false;
    DesktopAppServices recordOnly(quiet);
    // Comes first and must leave no trace in the record, which the comparison at the end of the
    // test confirms.
    recordOnly.openUrl("https://example.com/not-opened");
    DesktopAppServices app({});
    app.openUrl("https://example.com/opened");
    EXPECT_EQ(app.openedUrls(), std::vector<std::string>{"https://example.com/opened"});

    // The opener runs detached: wait for its line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The text looked for is also part of the URL that must not be opened, so a wrong call would
    // end the wait as well and then fail the comparison. The deadline stops the test from hanging
    // if no line arrives.
    while (readText(record).find("opened") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(readText(record), "https://example.com/opened\n");
}

TEST(PlatformAppServices, NotificationsCallListenersInOrder) {
    DesktopAppServices app({});
    std::vector<std::string> calls;
    app.onBackground([&] { calls.push_back("bg1"); });
    app.onForeground([&] { calls.push_back("fg1"); });
    app.onBackground([&] {
        calls.push_back("bg2");
        // Added during a notification: heard from the next one on.
        app.onBackground([&] { calls.push_back("bg3"); });
    });
    // The second listener adds to the list while it is being called through, so the call must cope
    // with the list growing and must not reach the new entry.
    app.notifyBackground();
    EXPECT_EQ(calls, (std::vector<std::string>{"bg1", "bg2"}));
    app.notifyForeground();
    // bg2 runs again and adds another listener, which has to wait in turn, so bg3 appears just
    // once here.
    app.notifyBackground();
    EXPECT_EQ(calls, (std::vector<std::string>{"bg1", "bg2", "fg1", "bg1", "bg2", "bg3"}));
}

} // namespace
