#pragma once
// White noise from a fixed seed, so every generated clip comes out the same on every run.

#include <cstdint>

namespace dl {

class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed);

    // Next value, uniform in [-1, 1).
    float Next();
    // Next value, uniform in [0, 1).
    float NextUnit();

private:
    std::uint32_t state_;
};

}  // namespace dl
