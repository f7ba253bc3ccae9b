/*
 * Turns times into sample indexes and mixes values into a clip by adding, so overlapping sounds
 * sum.
 */
#include "sound_generator/clip_buffer.h"

#include <cmath>

namespace dl {

long SecondsToSamples(double seconds) {
    return std::lround(seconds * kSampleRate);
}

ClipBuffer::ClipBuffer(std::size_t length, bool loop) : samples_(length, 0.0F), loop_(loop) {}

void ClipBuffer::Add(long index, float value) {
    const long length = static_cast<long>(samples_.size());
    // Also keeps the remainder below from dividing by zero.
    if (length == 0) return;
    if (loop_) {
        index %= length;
        // The remainder keeps its sign: with length 100, index -1 stays -1 and becomes 99.
        if (index < 0) index += length;
    } else if (index < 0 || index >= length) {
        return;
    }
    samples_[static_cast<std::size_t>(index)] += value;
}

}  // namespace dl
