#pragma once
// Audio: looping background music with pause and resume, and one-shot or looping effects.
// Files are found through the search paths and decoded by their content, not their name.
// Sound never changes or stops play: a file that fails is one log line and silence.
#include <string>
#include <vector>

namespace engine {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void playEffect(const std::string& file, bool loop) = 0;
    virtual void stopAllEffects() = 0;

    // What was asked so far (the same for every backend): effects in order, and the music.
    const std::vector<std::string>& effectsPlayed() const { return effects_; }
    const std::string& musicFile() const { return music_; }
    bool isMusicPlaying() const { return musicPlaying_; }

protected:
    std::vector<std::string> effects_;
    std::string music_;
    bool musicPlaying_ = false;
};

} // namespace engine
