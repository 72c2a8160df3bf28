#pragma once
// AnimationLibrary: the named timeline animations of layout files, by file name, and their
// playing on a widget tree.
//
// A file's animations are read once, on first need, through the search paths (or handed in
// with store() by whoever has just loaded the layout), and kept for the library's life; a
// file that cannot be read is remembered as holding none (its error line is logged once).
// play() runs one engine action on the root that drives every track of the animation (see
// TimelineAction), so engine pause and node pause freeze it and stopping the root's actions
// stops it.
#include "engine/core/Node.h"
#include "engine/ui/Timeline.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Files;
class Log;

class AnimationLibrary {
public:
    AnimationLibrary(const Files& files, Log& log);
    ~AnimationLibrary();

    // Records the animations of a layout file that was just loaded, so it is not read again.
    void store(const std::string& file, std::map<std::string, Timeline> animations);
    bool has(const std::string& file, const std::string& anim);
    // The animation's data, or nullptr.
    const Timeline* find(const std::string& file, const std::string& anim);
    // Plays the animation on the root; onEnd (optional) runs once when it ends, never when it
    // is stopped. Answers the action's id, or 0 (after a log line, without calling onEnd) when
    // the file has no such animation. A zero-length animation ends within this call.
    ActionId play(const std::string& file, const std::string& anim, Node& root, std::function<void()> onEnd);
    // Stops a playing animation where it stands, without its end call-back.
    void stop(Node& root, ActionId id);

private:
    using Animations = std::map<std::string, std::shared_ptr<const Timeline>>;
    const Animations& animationsOf(const std::string& file);

    const Files& files_;
    Log& log_;
    std::map<std::string, Animations> byFile_;
};

} // namespace engine
