/*
 * Mixes playing chunks in SDL's audio callback, on a device that play() opens and a resting thread
 * closes. Two locks share the work: deviceMutex_ covers device_, and SDL's device lock covers the
 * voices and the quiet count. Where both are needed, the mutex is taken first. The callback never
 * takes the mutex, so a close can wait for it while holding the mutex.
 */
#include "engine/audio/EffectsDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

SDL_AudioSpec EffectsDevice::format(int rate, int channels, int frames) {
    SDL_AudioSpec f{};
    f.freq = rate;
    f.format = AUDIO_F32SYS;
    f.channels = static_cast<Uint8>(channels);
    f.samples = static_cast<Uint16>(frames);
    return f;
}

// The rest time is rounded up to whole buffers: 2 seconds at 32000 Hz with 2048 frames is 31.25,
// so 32 silent buffers.
EffectsDevice::EffectsDevice(const SDL_AudioSpec& wanted, const std::atomic<float>& musicPeak, float restSeconds)
    : format_(wanted),
      musicPeak_(musicPeak),
      restBuffers_(static_cast<std::size_t>(std::ceil(restSeconds * static_cast<float>(wanted.freq) /
                                                      static_cast<float>(std::max<Uint16>(1, wanted.samples))))),
      limiter_(wanted.channels, wanted.freq) {
    format_.format = AUDIO_F32SYS;
    format_.callback = &EffectsDevice::fill;
    format_.userdata = this;
    // play() refuses a voice beyond kVoices, so push_back never allocates while the audio thread
    // waits for the lock.
    voices_.reserve(kVoices);
    restSignal_ = SDL_CreateSemaphore(0);
    if (restSignal_) restThread_ = SDL_CreateThread(&EffectsDevice::restLoop, "audio-rest", this);
}

EffectsDevice::~EffectsDevice() {
    // Set before the post, so the woken thread sees it and returns.
    quitting_ = true;
    if (restThread_) {
        SDL_SemPost(restSignal_);
        SDL_WaitThread(restThread_, nullptr);
    }
    if (restSignal_) SDL_DestroySemaphore(restSignal_);
    if (device_) SDL_CloseAudioDevice(device_);
}

bool EffectsDevice::play(const Mix_Chunk& chunk, bool loop) {
    const std::size_t length = chunk.alen / sizeof(float);
    if (length == 0) return false;
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    const bool opening = device_ == 0;
    // Without its resting thread the device would never close: better not to open it.
    if (opening && restThread_) device_ = SDL_OpenAudioDevice(nullptr, 0, &format_, nullptr, 0);
    if (!device_) return false;
    SDL_LockAudioDevice(device_);
    const bool room = voices_.size() < kVoices;
    if (room) {
        voices_.push_back({reinterpret_cast<const float*>(chunk.abuf), length, 0, loop});
        // This also withdraws a close already asked for: closeIfQuiet() finds restAsked_ false and
        // leaves the device open.
        quietBuffers_ = 0;
        restAsked_ = false;
    }
    SDL_UnlockAudioDevice(device_);
    if (opening) SDL_PauseAudioDevice(device_, 0);  // a device opens paused
    return room;
}

void EffectsDevice::stopAll() {
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    voices_.clear();
    SDL_UnlockAudioDevice(device_);
}

int EffectsDevice::sounding() {
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    if (!device_) return 0;
    SDL_LockAudioDevice(device_);
    const auto n = static_cast<int>(voices_.size());
    SDL_UnlockAudioDevice(device_);
    return n;
}

bool EffectsDevice::isOpen() {
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    return device_ != 0;
}

// On SDL's audio thread, under the device's lock.
void SDLCALL EffectsDevice::fill(void* self, Uint8* stream, int len) {
    auto& d = *static_cast<EffectsDevice*>(self);
    const std::size_t samples = static_cast<std::size_t>(len) / sizeof(float);
    auto* out = reinterpret_cast<float*>(stream);
    std::fill(out, out + samples, 0.0f);
    if (d.voices_.empty()) {
        // This buffer and the ones before it are silence: once they span the rest time, the
        // resting thread closes the device.
        if (++d.quietBuffers_ >= d.restBuffers_ && !d.restAsked_) {
            d.restAsked_ = true;
            SDL_SemPost(d.restSignal_);
        }
        return;
    }
    d.mix(out, samples);
    // Floored at zero because a negative ceiling would turn round the bounds of the limiter's
    // clamp.
    d.limiter_.setCeiling(std::max(0.0f, PeakLimiter::kDefaultCeiling - d.musicPeak_.load(std::memory_order_relaxed)));
    d.limiter_.process(out, samples / static_cast<std::size_t>(d.format_.channels));
    d.peakIn_.store(d.limiter_.peakIn(), std::memory_order_relaxed);
    d.peakOut_.store(d.limiter_.peakOut(), std::memory_order_relaxed);
}

// Adds to a buffer that fill() has zeroed. With 2048 samples to fill, a voice of 3000 gives 2048,
// then its last 952 in the next buffer, and is dropped; a looping one wraps to 0 and adds 1096
// more. A looping voice thus never ends a pass at its length, and the erase keeps it.
void EffectsDevice::mix(float* out, std::size_t samples) {
    for (Voice& v : voices_) {
        std::size_t done = 0;
        while (done < samples && v.at < v.length) {
            const std::size_t n = std::min(samples - done, v.length - v.at);
            const float* in = v.samples + v.at;
            for (std::size_t i = 0; i < n; ++i) out[done + i] += in[i];
            done += n;
            v.at += n;
            if (v.at == v.length && v.loop) v.at = 0;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.at == v.length; }),
                  voices_.end());
}

int EffectsDevice::restLoop(void* self) {
    auto& d = *static_cast<EffectsDevice*>(self);
    for (;;) {
        SDL_SemWait(d.restSignal_);
        if (d.quitting_) return 0;
        const std::lock_guard<std::mutex> lock(d.deviceMutex_);
        d.closeIfQuiet();
    }
}

void EffectsDevice::closeIfQuiet() {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    const bool quiet = voices_.empty() && restAsked_;  // nothing started since the ask
    // Unlocked before closing, since the close waits for the audio thread, which may need this
    // lock to finish its buffer. No effect can slip in between: play() needs deviceMutex_, which
    // restLoop() holds throughout.
    SDL_UnlockAudioDevice(device_);
    if (!quiet) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

} // namespace engine
