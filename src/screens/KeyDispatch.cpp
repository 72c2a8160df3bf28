/*
 * Sends a key to whichever screen is current, chosen by the layer's dynamic type. The game screen
 * handles the key itself, while menu and result keys become synthetic taps sent through the touch
 * dispatcher. The overlay is asked first and, while shown, keeps the key from the screens.
 */
#include "screens/KeyDispatch.h"

#include "app/MyApp.h"
#include "board/FightLy.h"
#include "screens/MainLy.h"
#include "promotion/PromotionStart.h"
#include "screens/ResultLy.h"
#include "screens/UIManager.h"

#include "engine/ui/PageView.h"

namespace {

// A tap on the centre of the named node of the screen; false when it is not there or hidden.
bool pressNode(MyApp& app, BaseLayer& layer, const std::string& name) {
    engine::Node* n = UIManager::seekNodeByName(layer.uiNode, name);
    if (!n || !n->isVisible()) return false;
    engine::Scene* scene = app.director().runningScene();
    if (!scene) return false;
    const engine::Size s = n->size();
    // The centre is computed in the node's own coordinates, (50, 30) for a node of 100 by 60, then
    // converted to the world position that dispatch is given.
    const engine::Vec2 p = n->convertToWorldSpace({s.width / 2, s.height / 2});
    // Both phases use touch id 0 and the same point, which makes one complete tap. The true
    // returned below means the tap was sent, not that a button took it.
    app.touches().dispatch(*scene, engine::TouchEvent::Phase::Began, 0, p);
    app.touches().dispatch(*scene, engine::TouchEvent::Phase::Ended, 0, p);
    return true;
}

// While the help is open: left and right turn the pages as a swipe would, Enter on the
// last page closes it.
void helpKey(MyApp& app, MainLy& menu, const engine::KeyEvent& e) {
    engine::PageView* view = menu.helpView();
    // The view is null until the help is first built. Keys during a page turn are dropped, so the
    // page number read next is that of a page at rest.
    if (!view || view->isSettling()) return;
    const int page = view->currentPage();
    if (e.key == engine::Key::Left && page > 0) view->scrollToPage(page - 1, true);
    else if (e.key == engine::Key::Right && page < view->pageCount() - 1) view->scrollToPage(page + 1, true);
    else if (e.key == engine::Key::Confirm && page == view->pageCount() - 1) pressNode(app, menu, "helpClose");
}

void menuKey(MyApp& app, MainLy& menu, const engine::KeyEvent& e) {
    if (e.repeat) return;
    // The open help is checked before Enter is given its start meaning, so Enter cannot start a
    // game from behind it.
    engine::Node* help = menu.uiNode->getChildByName("help");
    if (help && help->isVisible()) helpKey(app, menu, e);
    else if (e.key == engine::Key::Confirm) pressNode(app, menu, "Icon_Start01");
}

void resultKey(MyApp& app, ResultLy& result, const engine::KeyEvent& e) {
    if (e.key != engine::Key::Confirm || e.repeat) return;
    // An open prompt keeps Enter from retrying underneath it.
    const engine::Node* prompt = result.uiNode->getChildByTag(ResultLy::MASK_LAYER_TAG + 1);
    if (prompt && prompt->isVisible()) return;
    pressNode(app, result, "Button_4");
}

} // namespace

void dispatchKey(MyApp& app, const engine::KeyEvent& e) {
    // The manager's existence is tested before it is fetched below, and the overlay gets its keys
    // even while a scene is being replaced.
    if (!app.isObjectExists(MyApp::INSTANCE_UIMGR) || overlayTakesKey(app, e)) return;
    UIManager& mgr = app.uiMgr();
    if (app.director().isReplacingScene()) return;
    BaseLayer* layer = mgr.getLayer(mgr.currentUIName);
    if (!layer) return;
    if (auto* game = dynamic_cast<FightLy*>(layer))
        game->onKey(e);
    else if (auto* menu = dynamic_cast<MainLy*>(layer))
        menuKey(app, *menu, e);
    else if (auto* result = dynamic_cast<ResultLy*>(layer))
        resultKey(app, *result, e);
}
