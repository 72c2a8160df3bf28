#include "engine/audio/SdlAudio.h"

#include "engine/audio/EffectsDevice.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Decoded sounds by file name, the names that failed (reported once, never retried) and the
// state of the music stream. The mixer owns at most one playing music; `current` is it. The
// effects play on the mixer's channels, or on a device of their own (`effects`).
struct SdlAudio::Impl {
    enum class MusicState { None, Playing, Paused, Stopped };

    const Files& files;
    Log& log;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, Mix_Music*> musics;
    std::unordered_set<std::string> failed;
    Mix_Music* current = nullptr;
    bool currentLoops = false;
    MusicState state = MusicState::None;
    // On the mixer's output, when the mixer sums in floats (nothing clips before it there).
    std::unique_ptr<PeakLimiter> limiter;
    // The mixer's device, paused while nothing sounds (0: not found, never paused).
    SDL_AudioDeviceID device = 0;
    std::size_t channels = 1;
    std::atomic<float> peakIn{0.0f};
    std::atomic<float> peakOut{0.0f};
    std::unique_ptr<EffectsDevice> effects;

    Impl(const Files& f, Log& l) : files(f), log(l) {}

    // The mixer's output hook, on the audio thread (under the device's lock, so that nothing
    // starts between the look at what sounds and the pause).
    static void SDLCALL afterMix(void* self, Uint8* stream, int len) {
        auto& im = *static_cast<Impl*>(self);
        if (im.limiter) {
            const auto frames = static_cast<std::size_t>(len) / sizeof(float) / im.channels;
            im.limiter->process(reinterpret_cast<float*>(stream), frames);
            im.peakIn.store(im.limiter->peakIn(), std::memory_order_relaxed);
            im.peakOut.store(im.limiter->peakOut(), std::memory_order_relaxed);
        }
        // A paused device skips the mixer: SDL's thread still wakes once a buffer, but only
        // writes silence. This buffer, the last of the last sound, still plays.
        if (im.device && Mix_Playing(-1) == 0 && !musicSounds()) SDL_PauseAudioDevice(im.device, 1);
    }

    static bool musicSounds() { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

    // After anything starts to sound.
    void wake() const {
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    // SDL_mixer does not tell its device; it is the one device this process has open as the
    // backend starts (the effects' own, if any, opens later). SDL numbers them from 2, and has
    // room for 16.
    static SDL_AudioDeviceID mixerDevice() {
        SDL_AudioDeviceID found = 0;
        for (SDL_AudioDeviceID id = 2; id <= 17; ++id) {
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED) continue;
            if (found) return 0;
            found = id;
        }
        return found;
    }

    // effectFrames: see SdlAudio's constructor.
    void installOutputHook(int effectFrames) {
        device = mixerDevice();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0) return;
        if (format == AUDIO_F32SYS) {
            this->channels = static_cast<std::size_t>(channels);
            limiter = std::make_unique<PeakLimiter>(channels, rate);
            if (effectFrames > 0) effects = std::make_unique<EffectsDevice>(EffectsDevice::format(rate, channels, effectFrames), peakIn, kEffectRest);
        } else {
            log.error("Audio: the mixer does not sum in floats, loud moments may clip");
        }
        Mix_AllocateChannels(effects ? 0 : static_cast<int>(EffectsDevice::kVoices));
        Mix_SetPostMix(&Impl::afterMix, this);
    }

    // Seconds of silence before the effects' device closes: longer than most pauses in play,
    // so that it stays open while a game goes on.
    static constexpr float kEffectRest = 1.0f;

    void report(const std::string& name, const std::string& why) {
        if (failed.insert(name).second) log.error("Audio: cannot play \"" + name + "\": " + why);
    }

    // Opens the file found through the search paths, or reports why not.
    SDL_RWops* open(const std::string& name) {
        if (failed.count(name)) return nullptr;
        const auto path = files.fullPath(name);
        if (!path) {
            report(name, "file not found");
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
        if (!rw) report(name, SDL_GetError());
        return rw;
    }

    Mix_Chunk* chunk(const std::string& name) {
        if (auto it = chunks.find(name); it != chunks.end()) return it->second;
        SDL_RWops* rw = open(name);
        if (!rw) return nullptr;
        Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);  // detects the format from the content
        if (!c) {
            report(name, Mix_GetError());
            return nullptr;
        }
        chunks.emplace(name, c);
        return c;
    }

    Mix_Music* music(const std::string& name) {
        if (auto it = musics.find(name); it != musics.end()) return it->second;
        SDL_RWops* rw = open(name);
        if (!rw) return nullptr;
        Mix_Music* m = Mix_LoadMUS_RW(rw, 1);  // streams from rw, detects the format from it
        if (!m) {
            report(name, Mix_GetError());
            return nullptr;
        }
        musics.emplace(name, m);
        return m;
    }

    void start(const std::string& name) {
        if (Mix_PlayMusic(current, currentLoops ? -1 : 1) == 0) {
            state = MusicState::Playing;
            wake();
        } else {
            report(name, Mix_GetError());
            state = MusicState::None;
        }
    }
};

SdlAudio::SdlAudio(const Files& files, Log& log, int effectFrames) : impl_(std::make_unique<Impl>(files, log)) {
    impl_->installOutputHook(effectFrames);
}

SdlAudio::~SdlAudio() {
    impl_->effects.reset();  // before the chunks it plays
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, c] : impl_->chunks) Mix_FreeChunk(c);
    for (auto& [name, m] : impl_->musics) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    Impl& im = *impl_;
    Mix_HaltMusic();
    im.current = im.music(file);
    im.currentLoops = loop;
    im.state = Impl::MusicState::None;
    if (im.current) im.start(file);
}

void SdlAudio::pauseMusic() {
    musicPlaying_ = false;
    if (impl_->state == Impl::MusicState::Playing) {
        Mix_PauseMusic();
        impl_->state = Impl::MusicState::Paused;
    }
}

void SdlAudio::resumeMusic() {
    if (music_.empty()) return;
    musicPlaying_ = true;
    Impl& im = *impl_;
    if (im.state == Impl::MusicState::Paused) {
        Mix_ResumeMusic();
        im.state = Impl::MusicState::Playing;
        im.wake();
    } else if (im.state == Impl::MusicState::Stopped) {
        im.start(music_);  // a stopped music starts again from the beginning
    }
}

void SdlAudio::stopMusic() {
    musicPlaying_ = false;
    Mix_HaltMusic();
    if (impl_->state != Impl::MusicState::None) impl_->state = Impl::MusicState::Stopped;
}

void SdlAudio::playEffect(const std::string& file, bool loop) {
    effects_.push_back(file);
    // All channels busy is not an error: the effect is skipped.
    Mix_Chunk* c = impl_->chunk(file);
    if (!c) return;
    if (impl_->effects) impl_->effects->play(*c, loop);
    else if (Mix_PlayChannel(-1, c, loop ? -1 : 0) >= 0) impl_->wake();
}

void SdlAudio::stopAllEffects() {
    if (impl_->effects) impl_->effects->stopAll();
    Mix_HaltChannel(-1);
}

int SdlAudio::soundingEffects() const {
    return impl_->effects ? impl_->effects->sounding() : Mix_Playing(-1);
}

SdlAudio::OutputPeaks SdlAudio::outputPeaks() const {
    OutputPeaks peaks{impl_->peakIn.load(std::memory_order_relaxed), impl_->peakOut.load(std::memory_order_relaxed)};
    if (impl_->effects) {
        peaks.mixed += impl_->effects->peakIn();
        peaks.limited += impl_->effects->peakOut();
    }
    return peaks;
}

bool SdlAudio::musicSounding() const {
    return Impl::musicSounds();
}

bool SdlAudio::deviceRunning() const {
    if (impl_->effects && impl_->effects->isOpen()) return true;
    return impl_->device == 0 || SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_PLAYING;
}

} // namespace engine
