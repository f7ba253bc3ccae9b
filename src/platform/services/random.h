#pragma once
// Class-wide seedable random numbers (PCG32), the same sequence for one seed on every platform.

#include <cstdint>

namespace dl {

class Random {
public:
    static void Seed(uint64_t seed);
    // Seeds from the system's entropy and returns the seed, so a run can be logged and replayed.
    static uint64_t SeedFromEntropy();

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [0, 1).
    static float Value();
    static uint32_t NextUInt32();
};

}  // namespace dl
