#pragma once
// createAudio: chooses the audio backend at start-up. With wantDevice it opens the audio
// device and the mixer and answers the device backend; when that fails (or without
// wantDevice) it answers the silent backend, after one log line in the failing case.
// The backend keeps references to files and log: both must outlive it.
//
// The two halves can run apart: openAudioDevice() does the slow part (SDL's sound layer may
// take a tenth of a second to give up on a machine without a sound device), logs nothing and
// may run on another thread; audioFor() takes its outcome over on the main thread.
#include "engine/audio/Audio.h"

#include <memory>
#include <string>

namespace engine {

class Files;
class Log;

struct AudioOpening {
    bool open = false;
    std::string message;  // the log line of the outcome
    int effectFrames = 0;  // buffer of the effects' own device (0: they share the mixer's)
};

AudioOpening openAudioDevice();
std::unique_ptr<Audio> audioFor(const AudioOpening& opening, const Files& files, Log& log);
std::unique_ptr<Audio> createAudio(bool wantDevice, const Files& files, Log& log);

} // namespace engine
