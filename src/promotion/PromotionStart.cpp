#include "promotion/PromotionStart.h"

#include "app/MyApp.h"
#include "promotion/HTTP.h"
#include "promotion/PromotionOverlay.h"

#include "engine/input/Key.h"

void startPromotion(MyApp& app) {
    if (!app.isObjectExists(MyApp::INSTANCE_HTTP)) {
        app.setObject(MyApp::INSTANCE_HTTP, std::make_unique<HTTP>(app));
        app.log().info(std::string("create ") + MyApp::INSTANCE_HTTP);
    }
    HTTP& http = app.get<HTTP>(MyApp::INSTANCE_HTTP);
    // The first launch after installation only notes that it happened; every later one asks
    // for the list once per process.
    const bool firstPush = app.store().getBool("firstPush", true);
    if (!firstPush && app._first) {
        app._first = false;
        http.GetAppList();
    } else if (firstPush) {
        app.store().setBool("firstPush", false);
        app._first = true;
    }
}

bool overlayShown(MyApp& app) {
    return app.isObjectExists(MyApp::INSTANCE_HTTP) && app.get<HTTP>(MyApp::INSTANCE_HTTP)._curShowImg;
}

bool overlayTakesKey(MyApp& app, const engine::KeyEvent& e) {
    if (!overlayShown(app)) return false;
    HTTP& http = app.get<HTTP>(MyApp::INSTANCE_HTTP);
    // Back answers no once the no button is there to answer with.
    const bool noShown = http._curShowImg.get()->getChildByName(PromotionOverlay::NO_BUTTON) != nullptr;
    if (e.key == engine::Key::Back && !e.repeat && noShown) http.RemoveLy(false);
    return true;
}
