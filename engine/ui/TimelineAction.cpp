/*
 * Plays a Timeline by binding tracks to nodes once at the start, then turning each progress value
 * into seconds and applying the bound tracks. Nodes are held through NodeRef, and a step skips one
 * whose reference yields null.
 */
#include "engine/ui/TimelineAction.h"

#include "engine/platform/Log.h"
#include "engine/ui/NodeSearch.h"
#include "engine/ui/Widget.h"

namespace engine {

// The base is initialised before the members, so timeline->duration is read before the pointer is
// moved from.
TimelineAction::TimelineAction(std::shared_ptr<const Timeline> timeline, std::function<void()> onEnd, Log* log,
                               std::string label)
    : IntervalAction(timeline ? timeline->duration : 0), timeline_(std::move(timeline)), onEnd_(std::move(onEnd)),
      log_(log), label_(std::move(label)) {}

void TimelineAction::begin() {
    bound_.clear();
    if (!timeline_) return;
    std::string missing;
    for (const TimelineTrack& track : timeline_->tracks) {
        Node* n = findNodeByName(*target_, track.widget);
        if (!n) {
            missing += (missing.empty() ? "\"" : ", \"") + track.widget + "\"";
            continue;
        }
        // Relative keys resolve in the frame the layout used for the widget.
        Size ref;
        if (const auto* w = dynamic_cast<const Widget*>(n)) ref = w->referenceSize();
        else if (n->parent()) ref = n->parent()->size();
        // The track pointer points into timeline_, whose shared ownership keeps it valid for the
        // action's life.
        bound_.push_back({&track, NodeRef(n), ref});
    }
    if (!missing.empty() && log_)
        log_->error("TimelineAction: " + label_ + ": no widget named " + missing + " under the root; skipped");
}

void TimelineAction::apply(float p) {
    const float time = p * duration();
    for (const Bound& b : bound_)
        if (Node* n = b.node.get()) applyTrack(*b.track, time, *n, b.reference);
}

// The call-back is moved to a local first, so a second finish has nothing to run and no member is
// touched once it is running.
void TimelineAction::finish() {
    auto fn = std::move(onEnd_);
    onEnd_ = nullptr;
    if (fn) fn();
}

} // namespace engine
