#pragma once
// Random: the one seedable generator of the game; every draw is a uniform integer of a
// closed range (both ends included).
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Uniform in [lo, hi]; hi < lo answers lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

} // namespace engine
