/*
 * Scrolls a row of pages by changing one offset and placing the pages from it. A drag writes the
 * offset directly, while a release and scrollToPage both go through settleTo, which jumps or
 * starts a PageSettle action. Either way the move ends in settled, the one place where the current
 * page changes and the handler runs. settle_ holds the id of the settling action; a new touch or a
 * new settle stops that action before taking over the offset.
 */
#include "engine/ui/PageView.h"

#include "engine/core/Action.h"
#include "engine/input/Touch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Moves the view's scroll offset to a page with a sine ease-out, then reports it.
class PageSettle : public IntervalAction {
public:
    PageSettle(float seconds, float to, int page) : IntervalAction(seconds), to_(to), page_(page) {}

protected:
    // The start is read when the action begins, so the motion continues from wherever a drag left
    // the offset.
    void begin() override { from_ = view().offset_; }
    void apply(float p) override {
        const float e = std::sin(p * std::numbers::pi_v<float> / 2);
        // The last step uses to_ itself, so rounding in the sine cannot leave the pages slightly
        // off their place.
        view().setOffset(p >= 1 ? to_ : from_ + (to_ - from_) * e);
    }
    void finish() override { view().settled(page_); }

private:
    PageView& view() const { return static_cast<PageView&>(*target_); }
    float from_ = 0, to_;
    int page_;
};

PageView::PageView() {
    setTouchEnabled(true);
    setSwallowTouches(true);
}

Panel* PageView::addPage(std::unique_ptr<Panel> page) {
    if (!page) return nullptr;
    Panel* raw = addChild(std::move(page));
    pages_.push_back(raw);
    layoutPages();
    return raw;
}

Panel* PageView::page(int index) const {
    return (index >= 0 && index < pageCount()) ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// The id alone is not enough: an action stopped without reaching settled would leave it set.
bool PageView::isSettling() const { return settle_ != 0 && isActionRunning(settle_); }

float PageView::minOffset() const {
    // Three pages of width 300 give -600. The empty case needs its own answer, since a count of -1
    // would put the lower bound above 0 and break the clamp.
    return pages_.empty() ? 0 : -static_cast<float>(pageCount() - 1) * size().width;
}

float PageView::clampOffset(float o) const { return std::clamp(o, minOffset(), 0.0f); }

int PageView::nearestPage() const {
    const float w = size().width;
    // Without a width there is nothing to divide by, so the last settled page stands.
    if (w <= 0 || pages_.empty()) return current_;
    return std::clamp(static_cast<int>(std::lround(-offset_ / w)), 0, pageCount() - 1);
}

void PageView::layoutPages() {
    const float w = size().width;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Panel* p = pages_[i];
        p->setSize(size());
        p->setAnchor({0, 0});
        p->setPosition(static_cast<float>(i) * w + offset_, 0);
    }
}

void PageView::setOffset(float o) {
    offset_ = o;
    layoutPages();
}

void PageView::scrollToPage(int index, bool animated) {
    if (pages_.empty()) return;
    // Drops a drag in progress; the rest of that touch is then ignored and cannot pull the view
    // off the chosen page.
    dragging_ = false;
    settleTo(std::clamp(index, 0, pageCount() - 1), animated);
}

void PageView::settleTo(int index, bool animated) {
    if (settle_) {
        stopAction(settle_);
        settle_ = 0;
    }
    const float to = -static_cast<float>(index) * size().width;
    settleTarget_ = index;
    // Less than half a point to go is not worth an animation, but the handler is still told.
    if (!animated || settleSeconds_ <= 0 || std::fabs(to - offset_) < 0.5f) {
        setOffset(to);
        settled(index);
        return;
    }
    settle_ = runAction(std::make_unique<PageSettle>(settleSeconds_, to, index));
}

void PageView::settled(int index) {
    // Cleared before the handler runs, because the handler may call scrollToPage and store a new
    // id here.
    settle_ = 0;
    current_ = index;
    auto handler = onPageChanged_;  // a copy: the handler may replace itself
    if (handler) handler(index);
}

bool PageView::onTouch(const TouchEvent& ev) {
    using Phase = TouchEvent::Phase;
    const float w = size().width;
    switch (ev.phase) {
    case Phase::Began: {
        if (pages_.empty()) return false;
        const bool interrupted = isSettling();
        if (settle_) {
            stopAction(settle_);
            settle_ = 0;
        }
        dragging_ = true;
        moved_ = interrupted;  // an interrupted settle must settle again
        // current_ still names the page before the interrupted settle, so the swipe is measured
        // from the page that settle was heading for.
        dragFromPage_ = interrupted ? settleTarget_ : current_;
        dragStartOffset_ = offset_;
        dragStartLocal_ = convertToNodeSpace(ev.current);
        return true;
    }
    case Phase::Moved: {
        if (!dragging_) return false;
        const float dx = convertToNodeSpace(ev.current).x - dragStartLocal_.x;
        const float o = clampOffset(dragStartOffset_ + dx);
        // A drag held back by the clamp at either end changes nothing and so does not count as a
        // move.
        if (o != offset_) {
            moved_ = true;
            setOffset(o);
        }
        return true;
    }
    case Phase::Ended:
    case Phase::Cancelled: {
        if (!dragging_) return false;
        dragging_ = false;
        if (!moved_) return true;
        int target = nearestPage();
        // Past half a page the nearest page already differs, so the threshold matters only for
        // shorter drags. With width 300 and threshold 1/6, leaving page 1 (-300) and releasing at
        // -360 is a drag of -60, beyond -50, so page 2 is chosen. A cancelled touch takes the
        // nearest page.
        if (ev.phase == Phase::Ended && target == dragFromPage_ && w > 0) {
            const float drag = offset_ - (-static_cast<float>(dragFromPage_) * w);
            if (drag < -threshold_ * w) target = dragFromPage_ + 1;
            else if (drag > threshold_ * w) target = dragFromPage_ - 1;
        }
        settleTo(std::clamp(target, 0, pageCount() - 1), true);
        return true;
    }
    }
    return true;
}

} // namespace engine
