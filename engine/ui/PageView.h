#pragma once
// PageView: a horizontal row of Panel pages seen one at a time through the view's rectangle.
//
// The view owns its pages as children, sizes each to the view and places page i at
// i * width + scroll offset (no clipping: pages outside the view may draw). A touch that
// begins on the view, and not on a touch-enabled child that swallows it (a button on a
// page), drags the pages with the finger, never past the first or the last page. On release
// the view settles on the nearest page, or on the neighbour in the swipe's direction when the
// drag was longer than the swipe threshold (a fraction of the width). A touch that moved
// nothing is not a swipe. Settling is an engine action on the view, so engine pause and node
// pause freeze it. The page-changed handler is called once after every settled swipe and
// after every jump (scrollToPage), with the current page (0-based); a swipe interrupted by a
// new touch reports only when that touch settles.
#include "engine/core/Node.h"
#include "engine/ui/Panel.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class PageView : public Widget {
public:
    using PageChangedHandler = std::function<void(int page)>;

    PageView();

    Panel* addPage(std::unique_ptr<Panel> page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    Panel* page(int index) const;
    int currentPage() const { return current_; }
    // Jumps to the page (clamped to the pages there are); reports once it has settled, at
    // once when not animated.
    void scrollToPage(int index, bool animated);
    void setPageChangedHandler(PageChangedHandler h) { onPageChanged_ = std::move(h); }

    // A drag longer than this fraction of the width turns the page (default 1/6).
    void setSwipeThreshold(float fractionOfWidth) { threshold_ = fractionOfWidth; }
    // Length of the settling animation (default 0.25 s).
    void setSettleDuration(float seconds) { settleSeconds_ = seconds; }
    bool isSettling() const;
    // 0 with the first page in view, -i * width with page i in view.
    float scrollOffset() const { return offset_; }
    // Sizes and places the pages again (after the view's size changed).
    void layoutPages();

    bool onTouch(const TouchEvent& ev) override;

private:
    friend class PageSettle;
    float minOffset() const;
    float clampOffset(float o) const;
    int nearestPage() const;
    void setOffset(float o);
    void settleTo(int index, bool animated);
    void settled(int index);

    std::vector<Panel*> pages_;  // children of the view, in page order
    int current_ = 0;
    float offset_ = 0;
    float threshold_ = 1.0f / 6.0f;
    float settleSeconds_ = 0.25f;
    PageChangedHandler onPageChanged_;
    ActionId settle_ = 0;
    int settleTarget_ = 0;
    // The touch being tracked.
    bool dragging_ = false;
    bool moved_ = false;
    int dragFromPage_ = 0;
    float dragStartOffset_ = 0;
    Vec2 dragStartLocal_;
};

} // namespace engine
