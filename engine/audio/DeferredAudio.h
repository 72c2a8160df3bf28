#pragma once
// DeferredAudio: the audio backend whose device opens off the main thread, so that a slow or
// missing sound device never holds the window back.
//
// It is silent until startOpening() has run openAudioDevice() on an SDL thread (SDL frees
// its per-thread state only on threads of its own) and collect() (on
// the main thread, once a frame) has taken the outcome over; then it plays through the device
// backend (or stays silent, after its log line), starting the music that was asked for in the
// meantime. Effects asked for before that are recorded, not played. Files and Log are
// observed and must outlive it; destroying it waits for an opening under way.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioFactory.h"

#include <future>
#include <memory>

struct SDL_Thread;

namespace engine {

class DeferredAudio final : public Audio {
public:
    DeferredAudio(const Files& files, Log& log);
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    // Starts opening the device; later calls do nothing.
    void startOpening();
    // Takes an opening that has ended over (returns at once otherwise).
    void collect();
    // Whether collect() has taken an outcome over.
    bool collected() const { return collected_; }
    // Whether an opening has started and is not yet taken over.
    bool opening() const { return started_ && !collected_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void playEffect(const std::string& file, bool loop) override;
    void stopAllEffects() override;

private:
    void mirror();
    static int runOpening(void* promise);

    const Files& files_;
    Log& log_;
    std::unique_ptr<Audio> backend_;  // silent until collected
    std::promise<AudioOpening> promise_;
    std::future<AudioOpening> opening_;
    SDL_Thread* thread_ = nullptr;
    bool started_ = false;
    bool collected_ = false;
    bool musicLoops_ = false;
};

} // namespace engine
