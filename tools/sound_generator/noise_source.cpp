#include "sound_generator/noise_source.h"

namespace dl {

NoiseSource::NoiseSource(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9U : seed) {}

float NoiseSource::NextUnit() {
    // xorshift32: tiny, fast and identical on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0F;
}

float NoiseSource::Next() {
    return NextUnit() * 2.0F - 1.0F;
}

}  // namespace dl
