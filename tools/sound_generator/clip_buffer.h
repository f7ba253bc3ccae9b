#pragma once
// Holds the samples of one clip; a looping clip wraps writes past its end back to its start.

#include <cstddef>
#include <vector>

namespace dl {

inline constexpr int kSampleRate = 44100;

// Nearest sample index of a time in seconds.
long SecondsToSamples(double seconds);

class ClipBuffer {
public:
    ClipBuffer(std::size_t length, bool loop);

    // Adds to one sample. Outside the clip it wraps when looping, else it is dropped.
    void Add(long index, float value);

    std::size_t size() const { return samples_.size(); }
    bool loop() const { return loop_; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    bool loop_;
};

}  // namespace dl
