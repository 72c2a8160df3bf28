/*
 * Looks up timelines by file and then by name, and starts them as actions on a node. has(), find()
 * and play() go through animationsOf(), so the first question about a file may load it. Loading
 * and outside callers both fill byFile_ through store().
 */
#include "engine/ui/AnimationLibrary.h"

#include "engine/platform/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TimelineAction.h"

namespace engine {

AnimationLibrary::AnimationLibrary(const Files& files, Log& log) : files_(files), log_(log) {}
AnimationLibrary::~AnimationLibrary() = default;

void AnimationLibrary::store(const std::string& file, std::map<std::string, Timeline> animations) {
    Animations& slot = byFile_[file];
    // Emptied first because emplace keeps an existing name's old timeline. Pointers that find()
    // gave for this file may dangle afterwards.
    slot.clear();
    for (auto& [name, tl] : animations) slot.emplace(name, std::make_shared<const Timeline>(std::move(tl)));
}

const AnimationLibrary::Animations& AnimationLibrary::animationsOf(const std::string& file) {
    if (auto it = byFile_.find(file); it != byFile_.end()) return it->second;
    auto loaded = LayoutLoader::loadAnimations(file, files_, log_);
    store(file, loaded ? std::move(*loaded) : std::map<std::string, Timeline>{});
    // The reference outlasts later loads of other files, as std::map never moves its elements.
    return byFile_[file];
}

bool AnimationLibrary::has(const std::string& file, const std::string& anim) {
    return animationsOf(file).contains(anim);
}

const Timeline* AnimationLibrary::find(const std::string& file, const std::string& anim) {
    const Animations& all = animationsOf(file);
    const auto it = all.find(anim);
    return it == all.end() ? nullptr : it->second.get();
}

ActionId AnimationLibrary::play(const std::string& file, const std::string& anim, Node& root,
                                std::function<void()> onEnd) {
    const Animations& all = animationsOf(file);
    const auto it = all.find(anim);
    if (it == all.end()) {
        log_.error("AnimationLibrary: " + file + " has no animation \"" + anim + "\"");
        return 0;
    }
    // Passes the shared pointer, not a raw one, so the action can keep its timeline when store()
    // replaces the file's entry.
    return root.runAction(std::make_unique<TimelineAction>(it->second, std::move(onEnd), &log_, file + "/" + anim));
}

void AnimationLibrary::stop(Node& root, ActionId id) { root.stopAction(id); }

} // namespace engine
