#pragma once
// createAudio: chooses the audio backend at start-up. With wantDevice it opens the audio
// device and the mixer and answers the device backend; when that fails (or without
// wantDevice) it answers the silent backend, after one log line in the failing case.
// The backend keeps references to files and log: both must outlive it.
#include "engine/audio/Audio.h"

#include <memory>

namespace engine {

class Files;
class Log;

std::unique_ptr<Audio> createAudio(bool wantDevice, const Files& files, Log& log);

} // namespace engine
