/*
 * Turns one 64-bit seed into a repeatable stream of numbers: seeding fills the four state words,
 * each draw advances them, and both ranges scale such draws.
 */
#include "platform/random.h"

namespace pelmora {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // SplitMix moves x on through its reference, so the four words differ and even seed 0 gives a
    // state that isn't all zero, which Next could never leave.
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::Next() {
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, as the difference can overflow int: -2147483648 to 2147483647
    // spans 4294967295.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span, so every remainder has the same number of draws below it; for
    // span 6 it is UINT64_MAX - 3.
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return int(int64_t(min) + int64_t(r % span));
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24] so that both ends can be drawn.
    uint64_t r = Next() >> 40;                      // 0 .. 2^24-1
    double t = double(r) / double((1u << 24) - 1);  // 0 .. 1 inclusive
    return float(double(min) + (double(max) - double(min)) * t);
}

}  // namespace pelmora
