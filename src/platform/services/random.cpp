#include "platform/services/random.h"

#include <random>

namespace dl {

// PCG32 (XSH RR) by M. O'Neill: small, fast and fully specified, so a seed replays the same game
// on any compiler and standard library.
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;
}  // namespace

uint64_t Random::state_ = 0;
uint64_t Random::increment_ = 0;

void Random::Seed(uint64_t seed) {
    increment_ = (kStream << 1u) | 1u;
    state_ = 0;
    NextUInt32();
    state_ += seed;
    NextUInt32();
}

uint64_t Random::SeedFromEntropy() {
    std::random_device device;
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    Seed(seed);
    return seed;
}

uint32_t Random::NextUInt32() {
    if (increment_ == 0) Seed(kDefaultSeed);  // first use without a seed
    const uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the low values that would make some results more likely than others.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r = NextUInt32();
    while (r < threshold) r = NextUInt32();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Value() {
    // 24 random bits fill a float's mantissa exactly, so the result is never 1.
    return static_cast<float>(NextUInt32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace dl
