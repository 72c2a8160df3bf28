#pragma once
// SdlAudio: the audio backend on the SDL mixer. Music streams from one file at a time;
// effects are decoded once and kept by file name. Files are found through the search paths
// and decoded by their content, so a name ending says nothing about the format. The mixer
// sums in floats and a PeakLimiter on its output keeps any number of sounds from clipping.
// While nothing sounds (no effect, the music paused or stopped) the device is paused, and
// whatever starts to sound wakes it.
//
// The effects play either on the mixer's channels, or (given effectFrames) on an
// EffectsDevice of that many frames a buffer, open only while they sound: the mixer's device
// then carries the music alone and may take long buffers, so that it wakes seldom, while a
// click still sounds within a short buffer.
//
// Created by createAudio once the audio device and the mixer are open; it takes them over
// and closes them when destroyed. Files and Log are observed and must outlive it. A file that
// is missing or cannot be decoded is logged once by name and stays silent afterwards.
#include "engine/audio/Audio.h"

#include <memory>

namespace engine {

class Files;
class Log;

class SdlAudio final : public Audio {
public:
    // effectFrames: 0 for the effects on the mixer's channels (one device), else the buffer of
    // their own device.
    SdlAudio(const Files& files, Log& log, int effectFrames);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void playEffect(const std::string& file, bool loop) override;
    void stopAllEffects() override;

    // What the mixer is doing now, as opposed to the record of requests (diagnostics, tests).
    int soundingEffects() const;
    bool musicSounding() const;
    // Whether a device mixes (false while the mixer's is paused and the effects' closed for want
    // of anything to sound).
    bool deviceRunning() const;
    // The loudest moment of the mix so far, before and after its limiter (0 without one); with
    // the effects on a device of their own, the music's peak plus the effects' (the most their
    // sum can reach).
    struct OutputPeaks {
        float mixed, limited;
    };
    OutputPeaks outputPeaks() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
