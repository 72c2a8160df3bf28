// FightLy, key control (keyboard and gamepad on desktop): the keys do what the swipes and the
// pause panel's buttons do, under the same rules, so touch play is unchanged.
#include "board/FightLy.h"

#include "app/MyApp.h"
#include "screens/UIManager.h"

namespace {

constexpr float kKeyBoost = 50;   // rows per second added by Down, as by a vertical swipe

} // namespace

void FightLy::onKey(const engine::KeyEvent& e) {
    using engine::Key;
    const engine::Node* panel = UIManager::seekNodeByName(uiNode, PAUSE_PANEL);
    if (panel && panel->isVisible()) {
        if (!e.repeat && (e.key == Key::Pause || e.key == Key::Back || e.key == Key::Confirm)) onContinue();
        return;
    }
    switch (e.key) {
    case Key::Pause:
    case Key::Back: {
        const engine::Node* pause = UIManager::seekNodeByName(uiNode, PAUSE_BUTTON);
        if (!e.repeat && pause && pause->isVisible()) onPause();
        break;
    }
    case Key::Left:
    case Key::Right: {
        if (!canTouch()) break;
        const int col = getPosByPt(_curNode->position()).second;
        const int target = col + (e.key == Key::Left ? -1 : 1);
        translation(getX(target + 1), false);  // the sideways move of a swipe to column target
        showBG(HIDDEN_X);
        break;
    }
    case Key::Down: {
        if (!canTouch()) break;
        // Once per block, as a vertical swipe is once per touch.
        if (keyDropNode_ == _curNode && keyDropLife_ && *keyDropLife_) break;
        keyDropNode_ = _curNode;
        keyDropLife_ = _curNode->lifeToken();
        _speedY += kKeyBoost;
        dropOff(getPosByTag(_curNode->tag()).second);
        break;
    }
    default:
        break;
    }
}
