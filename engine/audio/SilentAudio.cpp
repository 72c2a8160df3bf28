/*
 * Records what is asked of the audio and makes no sound.
 */
#include "engine/audio/SilentAudio.h"

namespace engine {

void SilentAudio::playMusic(const std::string& file, bool /*loop*/) {
    music_ = file;
    musicPlaying_ = true;
}

void SilentAudio::pauseMusic() {
    musicPlaying_ = false;
}

void SilentAudio::resumeMusic() {
    if (!music_.empty()) musicPlaying_ = true;
}

// The name in music_ stays, so a resume after a stop marks the music as playing again.
void SilentAudio::stopMusic() {
    musicPlaying_ = false;
}

void SilentAudio::playEffect(const std::string& file, bool /*loop*/) {
    effects_.push_back(file);
}

void SilentAudio::stopAllEffects() {}

} // namespace engine
