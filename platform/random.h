// The one seeded random source of a run.
//
// Headless runs set the seed so that the same inputs repeat the same run. The ranges follow the
// level scripts' habits: integer ranges come with an exclusive or an inclusive upper bound,
// float ranges are inclusive at both ends.
#pragma once

#include <cstdint>

namespace pelmora {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    /// Restarts the sequence from `seed`.
    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    /// Whole number in [min, max); returns min when max <= min.
    int Range(int min, int max);
    /// Whole number in [min, max], both ends included.
    int RangeInclusive(int min, int max) { return Range(min, max + 1); }
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    /// Raw 64-bit output (splitmix64 seeding of xoshiro256**).
    uint64_t Next();

  private:
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

}  // namespace pelmora
