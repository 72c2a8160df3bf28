/*
 * Forwards each playback call to the current backend, which is silent until collect() swaps in the
 * one audioFor() makes. What was asked is kept here, in the base class's fields, so it outlives
 * the swap and the music can be started anew on the new backend. The opening thread is handed only
 * the promise, and the future brings its outcome back.
 */
#include "engine/audio/DeferredAudio.h"

#include "engine/audio/SilentAudio.h"

#include <SDL.h>

#include <chrono>

namespace engine {

DeferredAudio::DeferredAudio(const Files& files, Log& log)
    : files_(files), log_(log), backend_(std::make_unique<SilentAudio>()) {}

DeferredAudio::~DeferredAudio() {
    // An opening under way: the backend that takes it over closes its device.
    if (!opening_.valid()) return;
    opening_.wait();
    collect();
}

int DeferredAudio::runOpening(void* promise) {
    static_cast<std::promise<AudioOpening>*>(promise)->set_value(openAudioDevice());
    return 0;
}

void DeferredAudio::startOpening() {
    if (started_) return;
    started_ = true;
    opening_ = promise_.get_future();
    thread_ = SDL_CreateThread(&DeferredAudio::runOpening, "audio-open", &promise_);
    if (!thread_) runOpening(&promise_);  // no thread to be had: open here
}

void DeferredAudio::collect() {
    if (collected_ || !opening_.valid()) return;
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // The future can turn ready while set_value() is still returning on the other thread, so that
    // thread is joined before promise_ can be destroyed.
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
    collected_ = true;
    backend_ = audioFor(opening_.get(), files_, log_);
    if (music_.empty()) return;
    // Paused music is started and then paused, so the new backend has a tune for a later
    // resumeMusic().
    const bool playing = musicPlaying_;
    backend_->playMusic(music_, musicLoops_);
    if (!playing) backend_->pauseMusic();
}

void DeferredAudio::mirror() {
    music_ = backend_->musicFile();
    musicPlaying_ = backend_->isMusicPlaying();
}

void DeferredAudio::playMusic(const std::string& file, bool loop) {
    musicLoops_ = loop;
    backend_->playMusic(file, loop);
    mirror();
}

void DeferredAudio::pauseMusic() {
    backend_->pauseMusic();
    mirror();
}

void DeferredAudio::resumeMusic() {
    backend_->resumeMusic();
    mirror();
}

void DeferredAudio::stopMusic() {
    backend_->stopMusic();
    mirror();
}

void DeferredAudio::playEffect(const std::string& file, bool loop) {
    effects_.push_back(file);
    backend_->playEffect(file, loop);
}

void DeferredAudio::stopAllEffects() { backend_->stopAllEffects(); }

} // namespace engine
