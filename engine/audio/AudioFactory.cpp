#include "engine/audio/AudioFactory.h"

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
// Frames a buffer: 2048 at 32 kHz is 64 ms. An effect starts within a buffer or two of its
// request, about as late as a click may come before it feels late; the audio thread wakes 16
// times a second, and a wake costs about as much as mixing the music of a whole buffer.
constexpr int kMixFrames = 2048;

} // namespace

AudioOpening openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return {false, std::string("Audio: no audio device, sound is off: ") + SDL_GetError()};
    // Decoder libraries load on demand as well; asking early only saves the first delay.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OPUS);
    // Float sums do not saturate, so the output limiter sees the true level of the mix.
    if (Mix_OpenAudio(kMixRate, AUDIO_F32SYS, kMixChannels, kMixFrames) != 0) {
        AudioOpening failed{false, std::string("Audio: cannot open the mixer, sound is off: ") + Mix_GetError()};
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failed;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    return {true, std::string("Audio: device open (driver ") + (driver ? driver : "?") + ")"};
}

std::unique_ptr<Audio> audioFor(const AudioOpening& opening, const Files& files, Log& log) {
    if (!opening.open) {
        log.error(opening.message);
        return std::make_unique<SilentAudio>();
    }
    log.info(opening.message);
    return std::make_unique<SdlAudio>(files, log);
}

std::unique_ptr<Audio> createAudio(bool wantDevice, const Files& files, Log& log) {
    if (!wantDevice) return std::make_unique<SilentAudio>();
    return audioFor(openAudioDevice(), files, log);
}

} // namespace engine
