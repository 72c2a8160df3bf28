#pragma once
// EffectsDevice: the sound effects on an audio device of their own, with short buffers (a click
// sounds within a buffer or two), beside the mixer's device that plays the music with long
// ones. SDL's audio thread wakes once a buffer even while its device is paused, and a wake
// costs more than mixing a buffer, so this device is open only while effects sound: the first
// effect opens it, and once nothing has sounded for `restSeconds` a thread of its own closes it
// (closing waits for SDL's thread, up to a buffer, which the caller must not).
//
// Effects are the mixer's decoded chunks, already in the device's format (32-bit float; the
// rate and channels of `wanted`), summed here at full volume. A PeakLimiter on the sum keeps
// it, plus the loudest music so far (`musicPeak`, from the other device), under the ceiling.
//
// play(), stopAll() and sounding() are for one thread (the main thread); the chunks must
// outlive the device.
#include "engine/audio/PeakLimiter.h"

#include <SDL_audio.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

struct Mix_Chunk;
struct SDL_semaphore;
struct SDL_Thread;

namespace engine {

class EffectsDevice {
public:
    // wanted: rate, channels and buffer frames (the format must be AUDIO_F32SYS).
    EffectsDevice(const SDL_AudioSpec& wanted, const std::atomic<float>& musicPeak, float restSeconds);
    ~EffectsDevice();
    EffectsDevice(const EffectsDevice&) = delete;
    EffectsDevice& operator=(const EffectsDevice&) = delete;

    // Starts a chunk (opening the device if it rests); false if it cannot sound: no device to
    // be had, or all voices busy.
    bool play(const Mix_Chunk& chunk, bool loop);
    void stopAll();
    // Effects sounding now.
    int sounding();
    // Whether the device is open (false while it rests).
    bool isOpen();
    // The loudest moment of the effects' sum so far, before and after the limiter.
    float peakIn() const { return peakIn_.load(std::memory_order_relaxed); }
    float peakOut() const { return peakOut_.load(std::memory_order_relaxed); }

    static constexpr std::size_t kVoices = 16;
    // The device format the effects are mixed in: 32-bit float at the rate, channels and
    // buffer frames given.
    static SDL_AudioSpec format(int rate, int channels, int frames);

private:
    struct Voice {
        const float* samples;
        std::size_t length;  // samples
        std::size_t at = 0;
        bool loop = false;
    };

    static void SDLCALL fill(void* self, Uint8* stream, int len);
    void mix(float* out, std::size_t samples);
    static int restLoop(void* self);
    void closeIfQuiet();

    SDL_AudioSpec format_;
    const std::atomic<float>& musicPeak_;
    std::size_t restBuffers_;
    PeakLimiter limiter_;
    std::atomic<float> peakIn_{0.0f};
    std::atomic<float> peakOut_{0.0f};

    std::mutex deviceMutex_;      // device_ and its opening and closing
    SDL_AudioDeviceID device_ = 0;
    // Under the device's lock while it is open:
    std::vector<Voice> voices_;
    std::size_t quietBuffers_ = 0;  // silent buffers in a row
    bool restAsked_ = false;        // the resting thread was told to close the device

    SDL_semaphore* restSignal_ = nullptr;
    SDL_Thread* restThread_ = nullptr;
    std::atomic<bool> quitting_{false};
};

} // namespace engine
