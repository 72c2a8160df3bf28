#include "engine/audio/AudioFactory.h"

#include "engine/audio/EffectsDevice.h"
#include "engine/audio/SdlAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

namespace {

// The mixer runs at the rate and channel count of our sounds: all are mono, and the music loops,
// the only sounds decoded while they play, are 32 kHz (tools/resgen/gen_sounds.py). So the music
// reaches the mix without resampling or channel conversion; the effects are converted once, as
// they load. A stereo device gets the mono mix on both sides (SDL or the sound server does it).
constexpr int kMixRate = 32000;
constexpr int kMixChannels = 1;
// Frames a buffer of the effects: 2048 at 32 kHz is 64 ms, so an effect starts within a
// buffer or two of its request, about as late as a click may come before it feels late.
constexpr int kEffectFrames = 2048;
#ifdef __EMSCRIPTEN__
// The browser's SDL opens one audio device: music and effects share it, and its buffers.
constexpr int kMusicFrames = kEffectFrames;
#else
// The music alone on the mixer's device: 16384 frames (512 ms) a buffer, so SDL's audio thread
// wakes twice a second, not 16 times (a wake costs about as much as decoding the music of a
// 64 ms buffer). A tune starts, pauses or changes within a buffer or two, which music can
// afford; the effects get a device of their own, with short buffers, where the driver opens
// a second device.
constexpr int kMusicFrames = 16384;
#endif

bool openMixer(int frames) {
    // Float sums do not saturate, so the output limiter sees the true level of the mix.
    return Mix_OpenAudio(kMixRate, AUDIO_F32SYS, kMixChannels, frames) == 0;
}

// Whether the driver opens a device beside the mixer's (SDL's dummy and browser drivers open
// one only).
bool secondDeviceOpens() {
    SDL_AudioSpec format = EffectsDevice::format(kMixRate, kMixChannels, kEffectFrames);
    format.callback = [](void*, Uint8* stream, int len) { SDL_memset(stream, 0, static_cast<std::size_t>(len)); };
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (id) SDL_CloseAudioDevice(id);
    return id != 0;
}

// The effects' device buffer (0: the effects share the mixer's device). Where there is one
// device only, the mixer's buffers are made short again for the effects' sake.
int effectFramesOrShareMixer() {
    if (kMusicFrames == kEffectFrames) return 0;
    if (secondDeviceOpens()) return kEffectFrames;
    Mix_CloseAudio();
    return openMixer(kEffectFrames) ? 0 : -1;
}

} // namespace

AudioOpening openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return {false, std::string("Audio: no audio device, sound is off: ") + SDL_GetError(), 0};
    // Decoder libraries load on demand as well; asking early only saves the first delay.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
    const int effectFrames = openMixer(kMusicFrames) ? effectFramesOrShareMixer() : -1;
    if (effectFrames < 0) {
        AudioOpening failed{false, std::string("Audio: cannot open the mixer, sound is off: ") + Mix_GetError(), 0};
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    return {true,
            std::string("Audio: device open (driver ") + (driver ? driver : "?") + ")" +
                (effectFrames ? ", effects on a second device" : ""),
            effectFrames};
}

std::unique_ptr<Audio> audioFor(const AudioOpening& opening, const Files& files, Log& log) {
    if (!opening.open) {
        log.error(opening.message);
        return std::make_unique<SilentAudio>();
    }
    log.info(opening.message);
    return std::make_unique<SdlAudio>(files, log, opening.effectFrames);
}

std::unique_ptr<Audio> createAudio(bool wantDevice, const Files& files, Log& log) {
    if (!wantDevice) return std::make_unique<SilentAudio>();
    return audioFor(openAudioDevice(), files, log);
}

} // namespace engine
