/*
 * Routes touches by id: a Began gathers candidates from the scene tree, offers itself to each in
 * turn and stores the nodes that claimed it in active_. The later phases look that entry up and go
 * to the same nodes without a new hit test.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

// Appends candidates top-most first: later-drawn children before earlier ones, children
// before their parent.
void TouchDispatcher::collect(Node& n, Vec2 p, std::vector<Node*>& out) const {
    if (!n.isVisible()) return;
    const auto& order = n.drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) collect(**it, p, out);
    if (n.isTouchEnabled() && !n.isPaused() && n.hitTest(p)) out.push_back(&n);
}

void TouchDispatcher::dispatch(Scene& scene, TouchEvent::Phase phase, int id, Vec2 point) {
    using Phase = TouchEvent::Phase;
    if (observer_) observer_(phase, id, point);
    if (phase == Phase::Began) {
        std::erase_if(active_, [id](const Active& a) { return a.id == id; });
        std::vector<Node*> candidates;
        collect(scene, point, candidates);
        // Held as NodeRefs before the first handler runs, since a handler may destroy nodes
        // further down the list.
        std::vector<NodeRef> refs(candidates.begin(), candidates.end());
        Active act{id, point, {}};
        const TouchEvent ev{Phase::Began, id, point, point};
        for (NodeRef& ref : refs) {
            Node* n = ref.get();
            if (!n || n->scene() != &scene) continue;
            if (!n->onTouch(ev)) continue;
            act.targets.push_back(ref);
            // Looked up again because onTouch may have destroyed the node.
            if (ref.get() && ref.get()->swallowsTouches()) break;
        }
        active_.push_back(std::move(act));
        return;
    }
    auto it = std::find_if(active_.begin(), active_.end(), [id](const Active& a) { return a.id == id; });
    if (it == active_.end()) return;
    // Copied and, at the end of the touch, erased before the handlers run, so a handler that
    // changes active_ cannot invalidate the list being walked.
    Active act = *it;
    if (phase != Phase::Moved) active_.erase(it);
    const TouchEvent ev{phase, id, act.start, point};
    for (NodeRef& ref : act.targets) {
        Node* n = ref.get();
        if (n && n->scene() == &scene) n->onTouch(ev);
    }
}

void TouchDispatcher::cancelAll() { active_.clear(); }

} // namespace engine
