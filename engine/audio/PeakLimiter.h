#pragma once
// PeakLimiter: keeps a float mix under a ceiling whatever is summed into it. The gain drops
// at once to the level that brings a frame down to the ceiling (so no sample ever passes it)
// and recovers towards 1 with a smooth release, so a burst of sounds is turned down for a
// moment instead of clipping. All channels of a frame share one gain (the image stays put).
//
// A block whose loudest sample stays under the ceiling while the gain has settled takes a quick
// path with the same output, sample for sample: most of the time nothing is loud.
//
// Runs on the audio thread in the mixer's output hook; tests drive it directly.
#include <cstddef>

namespace engine {

class PeakLimiter {
public:
    // ceiling: the largest magnitude let through; release: seconds for the gain to recover
    // about two thirds of the way back to 1.
    PeakLimiter(int channels, int rate, float ceiling = kDefaultCeiling, float release = 0.12f);

    // Limits `frames` interleaved frames in place.
    void process(float* samples, std::size_t frames);

    // The largest magnitude seen before and after the limiter since construction.
    float peakIn() const { return peakIn_; }
    float peakOut() const { return peakOut_; }
    float ceiling() const { return ceiling_; }
    // A new ceiling from the next frame on (a lower one takes the gain down at once).
    void setCeiling(float ceiling) { ceiling_ = ceiling; }

    static constexpr float kDefaultCeiling = 0.89f;  // -1 dBFS: room for the device's resampling

private:
    // The gain one frame later.
    float released(float gain) const;
    // The block at a settled gain, if nothing in it reaches the ceiling; false (nothing done) if not.
    bool processSteady(float* samples, std::size_t frames);
    void processFrames(float* samples, std::size_t frames);

    int channels_;
    float ceiling_;
    float releaseStep_;  // fraction of the distance to 1 recovered each frame
    float gain_ = 1.0f;
    float peakIn_ = 0.0f;
    float peakOut_ = 0.0f;
};

} // namespace engine
