#pragma once
// HostBridge: the named operations the game calls on the phone's host code. Each operation
// goes to the host that serves it: the Android host ("BridgeJNI") or the iOS host
// ("AppController"). The bridge records every call in order (for dumps and tests).
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One host: takes an operation with its arguments; answers a success flag and a result text.
class Host {
public:
    struct Result {
        bool ok = false;
        std::string value;
    };
    virtual ~Host() = default;
    virtual Result call(const std::string& op, const nlohmann::json& args) = 0;
};

struct HostCall {
    std::string host;
    std::string op;
    nlohmann::json args;
};

class HostBridge {
public:
    HostBridge(Host& android, Host& ios) : android_(android), ios_(ios) {}

    void cacheInterstitial() { ios("cacheInterstitial"); }
    void showInterstitial() { ios("showInterstitial"); }
    void showInterstritial() { android("showInterstritial"); }
    void hideAds(bool onAndroid) { onAndroid ? android("hideAds") : ios("hideAds"); }
    void showAds(bool onAndroid) { onAndroid ? android("showAds") : ios("showAds"); }
    void showGameCenter() { ios("showGameCenter"); }
    void submitLeaderboard1(long long score) { ios("submitLeaderboard1", {{"score", score}}); }
    void gotoMore() { android("gotoMore"); }
    void rate() { android("rate"); }
    void sendMsgToTimeLine(long long best) { android("sendMsgToTimeLine", nlohmann::json::array({best})); }
    void sendMsgToFaceBook(long long best) { android("sendMsgToFaceBook", nlohmann::json::array({best})); }
    void sendImageContent(long long best) { ios("sendImageContent", {{"step", best}}); }
    void shareAction(long long best) { ios("shareAction", {{"step", best}}); }
    // The package name from the iOS host, or nothing when it gives none.
    std::optional<std::string> getPackageName();

    const std::vector<HostCall>& calls() const { return calls_; }

private:
    Host::Result android(const std::string& op, nlohmann::json args = nlohmann::json::array());
    Host::Result ios(const std::string& op, nlohmann::json args = nlohmann::json::object());

    Host& android_;
    Host& ios_;
    std::vector<HostCall> calls_;
};
