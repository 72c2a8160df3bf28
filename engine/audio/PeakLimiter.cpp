#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int channels, int rate, float ceiling, float release)
    : channels_(std::max(1, channels)),
      ceiling_(ceiling),
      releaseStep_(1.0f - std::exp(-1.0f / (release * static_cast<float>(std::max(1, rate))))) {}

void PeakLimiter::process(float* samples, std::size_t frames) {
    if (!processSteady(samples, frames)) processFrames(samples, frames);
}

float PeakLimiter::released(float gain) const { return gain + (1.0f - gain) * releaseStep_; }

bool PeakLimiter::processSteady(float* samples, std::size_t frames) {
    // The gain moves no more once the release step rounds away (at 1, or a hair below it after
    // a burst); then a block under the ceiling only scales by it, as processFrames would.
    if (released(gain_) != gain_) return false;
    const std::size_t n = frames * static_cast<std::size_t>(channels_);
    float level = 0.0f;
    for (std::size_t i = 0; i < n; ++i) level = std::max(level, std::fabs(samples[i]));
    // Scaling by a positive constant keeps the order, so the loudest sample decides the block.
    if (level * gain_ > ceiling_) return false;
    if (gain_ != 1.0f)
        for (std::size_t i = 0; i < n; ++i) samples[i] *= gain_;
    peakIn_ = std::max(peakIn_, level);
    peakOut_ = std::max(peakOut_, level * gain_);
    return true;
}

void PeakLimiter::processFrames(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels_);
        float level = 0.0f;
        for (int c = 0; c < channels_; ++c) level = std::max(level, std::fabs(frame[c]));
        peakIn_ = std::max(peakIn_, level);
        if (level * gain_ > ceiling_) gain_ = ceiling_ / level;
        // The clamp only takes off the rounding of the product.
        for (int c = 0; c < channels_; ++c) frame[c] = std::clamp(frame[c] * gain_, -ceiling_, ceiling_);
        peakOut_ = std::max(peakOut_, std::min(level * gain_, ceiling_));
        gain_ = released(gain_);
    }
}

} // namespace engine
