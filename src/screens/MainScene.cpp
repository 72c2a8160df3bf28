/*
 * Registers the screen manager with the app unless one exists, then opens the first screen through
 * it on entry.
 */
#include "screens/MainScene.h"

#include "app/MyApp.h"
#include "promotion/PromotionStart.h"
#include "screens/UIManager.h"

MainScene::MainScene(MyApp& app) : engine::Scene(app.canvasSize()), app_(app) {
    setName("MainScene");
    if (!app_.isObjectExists(MyApp::INSTANCE_UIMGR)) {
        app_.setObject(MyApp::INSTANCE_UIMGR, std::make_unique<UIManager>(app_));
        app_.log().info(std::string("create ") + MyApp::INSTANCE_UIMGR);
    }
    startPromotion(app_);
}

void MainScene::onEnter() {
    UIManager& mgr = app_.uiMgr();
    // Read before the switch, because screens and playSound go by this flag; without a stored
    // value sound is on.
    mgr._isPlayingMusic = app_.store().getBool("ISPLAYINGMUSIC", true);
    mgr.replaceLayer(UIManager::uiName::UI_MAIN);
}
