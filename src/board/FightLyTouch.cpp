// FightLy, touch control: a tap moves the falling block to the tapped column after 0.1 s, a
// sideways swipe makes it follow the finger column by column, a vertical swipe speeds its
// fall once per touch. Every touch steers only the block that was falling when it began.
//
// The gesture window holds the last TOUCH_PRE_ARRAY_SIZE move positions; the touch's start is
// not in it. The rules count move events, not time.
#include "board/FightLy.h"

#include "app/MyApp.h"

#include <array>
#include <cmath>

namespace {

constexpr float kTapDelay = 0.1f;
constexpr float kSwipeBoost = 50;  // rows per second added by a vertical swipe

} // namespace

bool FightLy::isTouchBlock() const {
    return _curNode && _touch.node == _curNode && touchBlockLife_ && *touchBlockLife_;
}

bool FightLy::onTouch(const engine::TouchEvent& ev) {
    using Phase = engine::TouchEvent::Phase;
    if (ev.phase == Phase::Cancelled) return true;
    if (!canTouch()) {
        showBG(HIDDEN_X);
        return true;
    }
    switch (ev.phase) {
    case Phase::Began: {
        const float x = ev.start.x;
        _touch.node = _curNode;
        _touch.touchBegin = ev.start;
        touchBlockLife_ = _curNode->lifeToken();
        if (_actBegan) stopAction(_actBegan);
        _actBegan = 0;
        const engine::ActionId id = runAction(engine::delayedCall(kTapDelay, [this, x] {
            _actBegan = 0;
            if (_isTouchTrend || !isTouchBlock()) return;
            translation(x, true);
            showBG(x);
        }));
        if (isActionRunning(id)) _actBegan = id;
        _touchTrend = TOUDH_ORIGIN;
        _tbTouchPt.clear();
        _isTouchTrend = false;
        break;
    }
    case Phase::Moved: {
        if (!isTouchBlock()) break;
        const int trend = getTouchTrend(ev.current.x, ev.current.y);
        if (_touchTrend == TOUDH_ORIGIN) {
            // The third move makes the touch a gesture, so its tap move never fires.
            if (static_cast<int>(_tbTouchPt.size()) == TOUCH_PRE_ARRAY_SIZE) _isTouchTrend = true;
            if (trend == TOUDH_ORIGIN) break;
            _touchTrend = trend;
            if (_actBegan) stopAction(_actBegan);
            _actBegan = 0;
            if (_touchTrend == TOUCH_MOVEDOWN) {
                // Once per touch: later moves of a vertical swipe do nothing.
                _speedY += kSwipeBoost;
                // A tap's slide under way keeps its target: the fall goes on toward the column
                // the block slides to, as the slide itself started it, never down the column it
                // is leaving (that would end the block inside the taller column's stack).
                const bool sliding = _curDstCol > 0 && _actMoveX && _curNode->isActionRunning(_actMoveX);
                dropOff(sliding ? _curDstCol : getPosByTag(_curNode->tag()).second);
                break;
            }
        } else if (_touchTrend == TOUCH_MOVEDOWN) {
            break;
        } else if (_actBegan) {
            stopAction(_actBegan);
            _actBegan = 0;
        }
        translation(ev.current.x, false);  // sideways, locked by this or an earlier move
        break;
    }
    case Phase::Ended:
        showBG(HIDDEN_X);
        break;
    case Phase::Cancelled:
        break;
    }
    return true;
}

// Appends the move position to the window and classifies its two steps; the code counted
// most often wins, the lower code on a tie.
int FightLy::getTouchTrend(float x, float y) {
    if (static_cast<int>(_tbTouchPt.size()) < TOUCH_PRE_ARRAY_SIZE) {
        _tbTouchPt.push_back({x, y});
        return TOUDH_ORIGIN;
    }
    _tbTouchPt.erase(_tbTouchPt.begin());
    _tbTouchPt.push_back({x, y});
    std::array<int, 3> counts{};
    for (std::size_t i = 1; i < _tbTouchPt.size(); ++i) {
        const float dx = std::fabs(_tbTouchPt[i].x - _tbTouchPt[i - 1].x);
        const float dy = std::fabs(_tbTouchPt[i].y - _tbTouchPt[i - 1].y);
        int code = TOUDH_ORIGIN;
        if (dx < MIN_TOUCH_PIXEL && dy < MIN_TOUCH_PIXEL)
            code = TOUDH_ORIGIN;
        else if (dx < dy)
            code = TOUCH_MOVEDOWN;
        else if (dx > dy)
            code = TOUCH_OFFSET;
        ++counts[static_cast<std::size_t>(code)];
    }
    int best = TOUDH_ORIGIN;
    for (int code = TOUDH_ORIGIN; code <= TOUCH_MOVEDOWN; ++code)
        if (counts[static_cast<std::size_t>(code)] > counts[static_cast<std::size_t>(best)]) best = code;
    return best;
}

bool FightLy::canTouch() const { return _curNode && _canTouch; }
