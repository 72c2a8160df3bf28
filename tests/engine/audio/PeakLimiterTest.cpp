// The limiter: nothing passes the ceiling, quiet sound passes untouched, and the gain comes
// back after a burst.
#include "engine/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 1000;

// `seconds` of stereo sine at `amplitude`, both channels alike.
std::vector<float> sine(double seconds, float amplitude) {
    std::vector<float> v;
    for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
        const float x = amplitude * static_cast<float>(std::sin(2 * M_PI * 50 * i / kRate));
        v.push_back(x);
        v.push_back(-x);
    }
    return v;
}

float peak(const std::vector<float>& v, std::size_t from, std::size_t to) {
    float p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(PeakLimiterTest, NoSampleEverPassesTheCeiling) {
    for (float amplitude : {0.9f, 2.0f, 5.7f, 40.0f}) {
        SCOPED_TRACE(amplitude);
        engine::PeakLimiter lim(2, kRate);
        auto v = sine(0.5, amplitude);
        lim.process(v.data(), v.size() / 2);
        EXPECT_LE(peak(v, 0, v.size()), lim.ceiling());
        EXPECT_FLOAT_EQ(lim.peakIn(), peak(sine(0.5, amplitude), 0, v.size()));
        EXPECT_LE(lim.peakOut(), lim.ceiling());
    }
}

TEST(PeakLimiterTest, QuietSoundPassesUnchanged) {
    engine::PeakLimiter lim(2, kRate);
    const auto in = sine(0.2, 0.5f);
    auto v = in;
    lim.process(v.data(), v.size() / 2);
    EXPECT_EQ(v, in);
}

// A burst turns the sound down for a moment only: a second after it, quiet sound is back
// to (nearly) its own level; right after it, it is still held down.
TEST(PeakLimiterTest, GainRecoversAfterABurst) {
    engine::PeakLimiter lim(2, kRate, 0.89f, 0.1f);
    auto burst = sine(0.1, 4.0f);
    lim.process(burst.data(), burst.size() / 2);
    auto after = sine(1.5, 0.5f);
    lim.process(after.data(), after.size() / 2);
    EXPECT_LT(peak(after, 0, 40), 0.4f);
    EXPECT_GT(peak(after, 2000, after.size()), 0.49f);
}

} // namespace
