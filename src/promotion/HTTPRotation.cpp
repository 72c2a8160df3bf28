// HTTP: the daily reset, the rotation over the promotion list, and the overlay's life
// (shown over the paused scene, removed by the no button).
#include "promotion/HTTP.h"

#include "promotion/DeviceInfo.h"
#include "screens/UIManager.h"
#include "promotion/PromotionOverlay.h"

#include "engine/core/Actions.h"
#include "engine/render/Image.h"
#include "engine/render/ImageDecodeJob.h"

#include <algorithm>

namespace {

using nlohmann::json;

constexpr long long kMaxImgCounter = 1'000'000'000;

json dateRecord(const engine::DateTime& d) {
    return json{{"year", d.year}, {"month", d.month}, {"day", d.day},   {"hour", d.hour},  {"min", d.min},
                {"sec", d.sec},   {"wday", d.wday},   {"yday", d.yday}, {"isdst", d.isdst}};
}

} // namespace

void HTTP::dailyReset() {
    const engine::DateTime today = app_.services().now();
    const json stored = json::parse(app_.store().getString("curDate", "{}"), nullptr, false);
    bool sameDay = false;
    if (stored.is_object()) {
        auto it = stored.find("yday");
        sameDay = it != stored.end() && it->is_number_integer() && it->get<long long>() == today.yday;
    }
    if (!sameDay) {
        app_.store().setInt("curImgId", -1);
        app_.store().setString("curDate", dateRecord(today).dump());
    }
    _curShowImg.reset();
    _curAppName = DeviceInfo::getPackageName(app_);
}

std::string HTTP::getName(const std::string& filename) const {
    auto name = localPictureName(filename, app_.isChinese());
    if (!name) app_.log().error("HTTP:getName no local name for the picture path \"" + forLog(filename) + "\"");
    return name.value_or(std::string());
}

const AppEntry* HTTP::chosenEntry() const {
    if (_id < 1 || static_cast<std::size_t>(_id) > _appList.size()) return nullptr;
    return &_appList[static_cast<std::size_t>(_id - 1)];
}

void HTTP::showPush() {
    if (_appList.empty()) {
        app_.log().error("Down file list is null!");
        return;
    }
    const auto n = static_cast<long long>(_appList.size());
    auto choose = [&](long long counter) {
        _id = static_cast<int>(((counter % n) + n) % n) + 1;
        return chosenEntry();
    };
    // The counter comes from the store, outside input: a damaged value near the 64-bit limit
    // must not overflow when it is counted on.
    long long counter = std::clamp<long long>(app_.store().getInt("curImgId", -1), -1, kMaxImgCounter) + 1;
    app_.store().setInt("curImgId", counter);
    const AppEntry* entry = choose(counter);
    // The game itself is passed over, once per choice.
    if (entry->appName == _curAppName) {
        ++counter;
        app_.store().setInt("curImgId", counter);
        entry = choose(counter);
    }
    app_.log().info(forLog(entry->appName) + "\t" + _curAppName);

    const std::string name = getName(entry->imgName);
    if (name.empty()) return;
    if (isUnsafeName(name)) {
        app_.log().error("HTTP:showPush refused the picture name \"" + forLog(name) + "\"");
        return;
    }
    const std::string path = app_.files().writableDir() + name;
    app_.log().info(std::to_string(_id) + " \t " + forLog(path));
    if (app_.files().exists(path)) {
        createImg(path);
        return;
    }
    app_.log().info("retry 250");
    if (_retryTimes >= REQ_RETRY_TIMES) return;
    // One step back, so the choice after the download falls on this entry again.
    app_.store().setInt("curImgId", counter - 1);
    ++_retryTimes;
    getFile(entry->downFileLink, name, [this] { showPush(); });
}

bool HTTP::sceneReadyForOverlay() {
    const engine::Director& director = app_.director();
    const bool switching = app_.isObjectExists(MyApp::INSTANCE_UIMGR) && app_.uiMgr().isSwitching();
    return !director.isReplacingScene() && !director.isPaused() && !switching;
}

// On the virtual clock a frame waits for the decoder, as it waits for the network, so that a
// script sees the overlay at the same frame on every run.
bool HTTP::pictureDecoded() const { return app_.options().headless || _decoding->ready(); }

// A file that is no picture, or costs more than a picture may, would leave the overlay without
// picture and buttons, or stall the game: it is dropped, so a later launch downloads it anew.
std::shared_ptr<engine::Image> HTTP::takePicture(const std::string& path) {
    engine::ImageDecodeJob::Result decoded = _decoding->take();
    _decoding.reset();
    if (!decoded.picture) {
        app_.log().error("HTTP:createImg " + forLog(path) + " is not a picture (" + decoded.refusal +
                         "); deleted, no overlay");
        app_.files().removeFile(path);
    }
    return decoded.picture;
}

void HTTP::createImg(const std::string& path) {
    engine::Director& director = app_.director();
    if (_handleWaitForReplace) {
        director.scheduler().cancel(*_handleWaitForReplace);
        _handleWaitForReplace.reset();
    }
    if (!_decoding || _decoding->path() != path) _decoding = std::make_unique<engine::ImageDecodeJob>(path);
    if (!sceneReadyForOverlay() || !pictureDecoded()) {
        _handleWaitForReplace = director.scheduler().schedule([this, path](float) { createImg(path); }, 0);
        return;
    }
    _retryTimes = 0;
    engine::Scene* scene = director.runningScene();
    if (!scene) {
        _decoding.reset();
        app_.log().error("HTTP:createImg running scene is nil!");
        return;
    }
    std::shared_ptr<engine::Image> picture = takePicture(path);
    if (!picture) return;
    app_.log().info("##### " + scene->name());

    director.scheduler().setPaused(true);
    pause(*scene);
    app_.host().hideAds(app_.isAndroid());

    engine::ColorRect* layer = scene->addChild(PromotionOverlay::makeLayer(app_.canvasSize()),
                                               PromotionOverlay::Z_ORDER, PromotionOverlay::TAG);
    _curShowImg = layer;
    _answeredNo = false;
    layer->runAction(engine::sequence(engine::fadeTo(PromotionOverlay::FADE_SECONDS, PromotionOverlay::DIM_OPACITY),
                                      engine::callFunc([this, picture] { showOverlayContent(picture); })));
}

void HTTP::showOverlayContent(const std::shared_ptr<engine::Image>& picture) {
    engine::Node* layer = _curShowImg.get();
    if (!layer) return;
    PromotionOverlay::Handlers handlers;
    handlers.onPicture = [this] { RemoveLy(true); };
    handlers.onNo = [this] { RemoveLy(false); };
    handlers.onYes = [this] { RemoveLy(true); };
    PromotionOverlay::addContent(*layer, picture, app_.canvasSize(), app_.assets(), std::move(handlers));
}

void HTTP::pause(engine::Node& node) {
    node.pause();
    for (const auto& child : node.children()) pause(*child);
}

void HTTP::resume(engine::Node& node) {
    node.resume();
    for (const auto& child : node.children()) resume(*child);
}

void HTTP::RemoveLy(bool flag) {
    engine::Node* layer = _curShowImg.get();
    if (!layer) return;
    if (flag) {
        const AppEntry* entry = chosenEntry();
        if (!entry) return;
        const std::string& link = app_.isAndroid() ? entry->link_android : entry->link_ios;
        app_.log().info(forLog(link));
        if (link.empty()) {
            app_.log().error("HTTP:RemoveLy the chosen entry has no link");
            return;
        }
        app_.services().openUrl(link);
        return;
    }
    if (_answeredNo) return;  // a second no while it fades out
    _answeredNo = true;
    PromotionOverlay::fadeOutAll(*layer, PromotionOverlay::FADE_SECONDS);
    layer->runAction(engine::delayedCall(PromotionOverlay::FADE_SECONDS, [this] { removeCallback(); }));
}

void HTTP::removeCallback() {
    if (engine::Node* layer = _curShowImg.get()) layer->removeFromParent();
    _curShowImg.reset();
    engine::Scene* scene = app_.director().runningScene();
    if (!scene) {
        app_.log().error("HTTP:gotoLink running scene is nil!");
        return;
    }
    resume(*scene);
    app_.director().scheduler().setPaused(false);
    app_.host().showAds(app_.isAndroid());
}
