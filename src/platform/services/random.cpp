#include "platform/services/random.h"

#include <random>

#include "platform/core/pcg32.h"

namespace dl {

namespace {
constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
Pcg32 stream;
}  // namespace

void Random::Seed(uint64_t seed) {
    stream.Seed(seed);
}

uint64_t Random::SeedFromEntropy() {
    std::random_device device;
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    Seed(seed);
    return seed;
}

uint32_t Random::NextUInt32() {
    if (!stream.seeded()) Seed(kDefaultSeed);  // first use without a seed
    return stream.NextUInt32();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (!stream.seeded()) Seed(kDefaultSeed);
    return stream.Range(minInclusive, maxExclusive);
}

float Random::Value() {
    // 24 random bits fill a float's mantissa exactly, so the result is never 1.
    return static_cast<float>(NextUInt32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace dl
