// FightLy, the pause button and panel: the engine-wide pause with the panel still touchable,
// and continue, restart, home, sound, other apps and the colour-blind symbols option.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

#include "engine/ui/Button.h"

#include <string>

namespace {

constexpr int kPanelZ = 99999;
constexpr const char* kSoundButton = "Button_20";
constexpr const char* kSoundOn = "Icon_PaVoice_ON01";  // pictures: <name>.png and <name>_P.png
constexpr const char* kSoundOff = "Icon_PaVoice_Off01";
constexpr const char* kSoundKey = "ISPLAYINGMUSIC";
constexpr const char* kSymbolsButton = "Button_symbols";

} // namespace

// Buttons are found by node name under uiNode, and each callback captures this, so none may fire
// once this object is gone. The lambdas ignore the button they are passed; handlers that need one
// look it up again by name.
void FightLy::registChildButton() {
    UIManager& mgr = uiMgr();
    mgr.seekButton(uiNode, PAUSE_BUTTON, [this](engine::Button&) { onPause(); });
    mgr.seekButton(uiNode, "Icon_PaStart01", [this](engine::Button&) { onContinue(); });
    mgr.seekButton(uiNode, "Icon_PaReset01", [this](engine::Button&) { onRestart(); });
    mgr.seekButton(uiNode, "Icon_PaInterface01", [this](engine::Button&) { onHome(); });
    mgr.seekButton(uiNode, kSoundButton, [this](engine::Button&) { onSound(); });
    mgr.seekButton(uiNode, "Button_15", [this](engine::Button&) { onMoreApps(); });
    mgr.seekButton(uiNode, kSymbolsButton, [this](engine::Button&) {
        // The store is written first, because showSymbolsState asks symbolsOn() afresh and picks
        // the picture from its answer.
        app_.store().setBool(SYMBOLS_KEY, !symbolsOn());
        refreshSymbols();
        showSymbolsState();
    });
}

// Button and panel are opposites: one shows exactly when the other hides. Each lookup is checked
// separately, so a layout that lacks one node still switches the other.
void FightLy::showPauseUI(bool bPause) {
    engine::Node* pause = UIManager::seekNodeByName(uiNode, PAUSE_BUTTON);
    engine::Node* panel = UIManager::seekNodeByName(uiNode, PAUSE_PANEL);
    if (panel) {
        panel->setZOrder(kPanelZ);
        panel->setVisible(bPause);
    }
    if (pause) pause->setVisible(!bPause);
}

void FightLy::showMask(bool on) {
    if (engine::Node* mask = uiNode->getChildByTag(MASK_LAYER_TAG)) mask->setVisible(on);
}

void FightLy::onPause() {
    showPauseUI(true);
    app_.director().pause();
    // The lock is saved before it is cleared. In the other order false would be saved, and
    // onContinue would leave the board locked after every pause.
    _canTouchBeforePause = _canTouch;
    _canTouch = false;
    showMask(true);
}

void FightLy::onContinue() {
    showPauseUI(false);
    app_.director().resume();
    // Touches come back as they were: a spawn animation still locks them until its end,
    // and after game over the board stays at rest.
    _canTouch = _canTouchBeforePause && !_isOver;
    showMask(false);
}

// A new game starts here, so touches are simply unlocked and the value saved by onPause is not
// used, unlike in onContinue.
void FightLy::onRestart() {
    app_.director().resume();
    _canTouch = true;
    showMask(false);
    init();
}

void FightLy::onHome() {
    reset();
    // The pause is engine-wide, not tied to this layer, so it has to be lifted before the main
    // screen takes over; otherwise that screen would come up paused.
    app_.director().resume();
    _canTouch = true;
    showMask(false);
    uiMgr().replaceLayer(UIManager::uiName::UI_MAIN);
}

// The state comes in as an argument because onSound calls this before it updates _isPlayingMusic;
// reading the flag here would show the old picture.
void FightLy::showSoundState(bool on) {
    auto* button = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, kSoundButton));
    // A dynamic_cast of null gives null, so this one test covers both a missing node and a node
    // that is not a button.
    if (!button) return;
    UIManager::showButtonImages(*button, on ? kSoundOn : kSoundOff);
}

void FightLy::showSymbolsState() {
    auto* button = dynamic_cast<engine::Button*>(UIManager::seekNodeByName(uiNode, kSymbolsButton));
    if (!button) return;
    UIManager::showButtonImages(*button, symbolsOn() ? "Icon_PaSymbols01" : "Icon_PaSymbolsOff01");
}

void FightLy::onSound() {
    UIManager& mgr = uiMgr();
    // The flag is inverted once and everything below uses the result: from false, on is true, so
    // the music plays, the on picture shows, and flag and store both become true.
    const bool on = !mgr._isPlayingMusic;
    if (on) app_.audio().playMusic(GAME_MUSIC, true);
    else app_.audio().pauseMusic();
    showSoundState(on);
    mgr._isPlayingMusic = on;
    app_.store().setBool(kSoundKey, on);
}

void FightLy::onMoreApps() {
    if (app_.isAndroid()) {
        app_.host().gotoMore();
    } else if (const std::string& link = app_.settings().appsLink; !link.empty()) {
        app_.services().openUrl(link);
    } else {
        app_.log().info("FightLy:more no link to the maker's apps is configured");
    }
    app_.audio().pauseMusic();
}
