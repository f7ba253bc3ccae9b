#pragma once
// PCG32 (XSH RR) by M. O'Neill as a plain value: small, fast and fully specified, so a seed gives
// the same numbers on any compiler and standard library. The engine's class-wide stream is one;
// a round's rules own another, which nothing else draws from.

#include <cstdint>

namespace dl {

class Pcg32 {
public:
    Pcg32() = default;
    explicit Pcg32(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed) {
        increment_ = (kStream << 1u) | 1u;
        state_ = 0;
        NextUInt32();
        state_ += seed;
        NextUInt32();
    }
    bool seeded() const { return increment_ != 0; }

    uint32_t NextUInt32() {
        const uint64_t old = state_;
        state_ = old * kMultiplier + increment_;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Reject the low values that would make some results more likely than others.
        const uint32_t threshold = (0u - span) % span;
        uint32_t r = NextUInt32();
        while (r < threshold) r = NextUInt32();
        return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
    }

private:
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr uint64_t kStream = 0xda3e39cb94b95bdbULL;
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace dl
