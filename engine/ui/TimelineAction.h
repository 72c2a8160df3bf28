#pragma once
// TimelineAction: the one engine action that plays a Timeline on a root node.
//
// When it starts it finds each track's widget by name under the root (findNodeByName) and
// keeps an observer of it; names that find nothing are skipped, with one log line per play
// naming them. Each step puts every found widget in its state at the elapsed time; at the end
// the end call-back runs once. Cancelling (Node::stopAction) leaves the widgets where they
// are and never runs the call-back. A zero-length timeline ends within runAction.
#include "engine/core/Action.h"
#include "engine/core/NodeRef.h"
#include "engine/ui/Timeline.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

class TimelineAction : public IntervalAction {
public:
    // `label` names the animation in the log line ("file/animation"); log may be null.
    TimelineAction(std::shared_ptr<const Timeline> timeline, std::function<void()> onEnd, Log* log,
                   std::string label);

protected:
    void begin() override;
    void apply(float p) override;
    void finish() override;

private:
    struct Bound {
        const TimelineTrack* track;
        NodeRef node;
        Size reference;
    };
    std::shared_ptr<const Timeline> timeline_;
    std::function<void()> onEnd_;
    Log* log_;
    std::string label_;
    std::vector<Bound> bound_;
};

} // namespace engine
