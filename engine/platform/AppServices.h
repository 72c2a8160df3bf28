#pragma once
// AppServices: what the application asks of the system it runs on: the target platform,
// the device language, the local date and time, opening a link, and the background and
// foreground notifications. The desktop implementation reads the real system unless an
// override is set; opened links are recorded either way.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class Platform { Android, IPhone, IPad, Mac, Windows, Linux };
enum class Language { Chinese, Other };

// Parses "android|iphone|ipad|mac|windows|linux"; nullopt for anything else.
std::optional<Platform> parsePlatform(const std::string& s);
const char* platformName(Platform p);

// A local date and time; yday counts from 1 for the first of January.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, min = 0, sec = 0;
    int wday = 0;  // 0 for Sunday
    int yday = 1;
    bool isdst = false;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (a real calendar date); nullopt otherwise.
std::optional<DateTime> parseDateTime(const std::string& s);

class AppServices {
public:
    virtual ~AppServices() = default;
    virtual Platform platform() const = 0;
    virtual Language language() const = 0;
    virtual DateTime now() const = 0;
    // Seconds since the epoch of the current calendar time.
    virtual long long epochSeconds() const = 0;
    virtual void openUrl(const std::string& url) = 0;
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // Listeners of the background and foreground notifications.
    void onBackground(std::function<void()> fn) { background_.push_back(std::move(fn)); }
    void onForeground(std::function<void()> fn) { foreground_.push_back(std::move(fn)); }
    void notifyBackground();
    void notifyForeground();

protected:
    std::vector<std::string> opened_;

private:
    std::vector<std::function<void()>> background_;
    std::vector<std::function<void()>> foreground_;
};

// The real system, each answer overridable (command-line options, tests).
class DesktopAppServices : public AppServices {
public:
    struct Overrides {
        std::optional<Platform> platform;
        std::optional<Language> language;
        std::optional<DateTime> date;
        bool openInSystem = true;  // false: only record links (tests, headless)
    };
    explicit DesktopAppServices(Overrides o);
    Platform platform() const override;
    Language language() const override;
    DateTime now() const override;
    long long epochSeconds() const override;
    void openUrl(const std::string& url) override;

private:
    Overrides o_;
};

} // namespace engine
