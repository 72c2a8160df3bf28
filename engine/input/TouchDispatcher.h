#pragma once
// TouchDispatcher: delivers touches to the nodes of a scene.
//
// A touch that begins goes to the touch-enabled nodes under the point, top-most first (the
// reverse of drawing order), skipping hidden and paused nodes; the first that claims it and
// swallows touches ends the search, a claiming node that does not swallow lets it go on to
// the nodes beneath. The claiming nodes then receive the touch's moves, end or cancel. A node
// destroyed meanwhile simply drops out.
#include "engine/core/NodeRef.h"
#include "engine/input/Touch.h"

#include <functional>
#include <vector>

namespace engine {

class Scene;

class TouchDispatcher {
public:
    void dispatch(Scene& scene, TouchEvent::Phase phase, int id, Vec2 point);
    // Ends every touch in progress as cancelled.
    void cancelAll();
    // Called with every dispatched touch before it is delivered (a session recorder).
    using Observer = std::function<void(TouchEvent::Phase, int id, Vec2 point)>;
    void setObserver(Observer o) { observer_ = std::move(o); }

private:
    struct Active {
        int id;
        Vec2 start;
        std::vector<NodeRef> targets;
    };
    void collect(Node& n, Vec2 p, std::vector<Node*>& out) const;
    std::vector<Active> active_;
    Observer observer_;
};

} // namespace engine
