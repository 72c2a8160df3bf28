#pragma once
// SilentAudio: the audio backend without a device. It plays nothing and keeps the record of
// what was asked, exactly as the device backend does (tests, headless runs, no sound card).
#include "engine/audio/Audio.h"

namespace engine {

class SilentAudio final : public Audio {
public:
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void playEffect(const std::string& file, bool loop) override;
    void stopAllEffects() override;
};

} // namespace engine
