#include "automation/Dump.h"

#include "app/MyApp.h"
#include "board/FightLy.h"
#include "promotion/PromotionStart.h"
#include "screens/UIManager.h"

namespace {

nlohmann::json storeJson(const engine::KeyValueStore& store) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : store.all())
        std::visit([&](const auto& v) { j[entry.first] = v; }, entry.second);
    return j;
}

nlohmann::json hostJson(const HostBridge& bridge) {
    nlohmann::json j = nlohmann::json::array();
    for (const HostCall& c : bridge.calls()) j.push_back({{"host", c.host}, {"op", c.op}, {"args", c.args}});
    return j;
}

FightLy* gameScreen(MyApp& app) {
    const auto& layers = app.uiMgr().layers();
    auto it = layers.find(UIManager::uiName::UI_GAME);
    return it == layers.end() ? nullptr : dynamic_cast<FightLy*>(it->second);
}

} // namespace

nlohmann::json dumpState(MyApp& app) {
    UIManager& mgr = app.uiMgr();
    nlohmann::json visible = nlohmann::json::array();
    for (const auto& [key, layer] : mgr.layers())
        if (layer->isVisible()) visible.push_back(key);
    nlohmann::json j;
    j["screen"] = mgr.currentUIName;
    j["visible"] = visible;
    j["paused"] = app.director().isPaused();
    j["timersPaused"] = app.director().scheduler().isPaused();
    j["store"] = storeJson(app.store());
    j["host"] = hostJson(app.host());
    j["sounds"] = app.audio().effectsPlayed();
    j["music"] = {{"file", app.audio().musicFile()}, {"playing", app.audio().isMusicPlaying()}};
    j["links"] = app.services().openedUrls();
    FightLy* game = gameScreen(app);
    j["board"] = game ? game->dumpBoard() : nlohmann::json(nullptr);
    j["overlay"] = overlayShown(app);
    return j;
}

bool applyFixture(MyApp& app, const ScriptCommand& c) {
    FightLy* game = gameScreen(app);
    if (!game) {
        app.log().error("script line " + std::to_string(c.line) + ": no game screen for " +
                        (c.kind == ScriptCommand::Kind::Board ? "board" : "next"));
        return false;
    }
    if (c.kind == ScriptCommand::Kind::Board) game->fixtureBoard(c.rows);
    else game->fixtureNext(c.kind2, c.column);
    return true;
}
