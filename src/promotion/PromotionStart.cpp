#include "promotion/PromotionStart.h"

#include "app/MyApp.h"
#include "promotion/HTTP.h"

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
