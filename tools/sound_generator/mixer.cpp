/*
 * Sums sample buffers and does the last steps on a clip: measuring, removing DC and setting the
 * level. The finishers change sample values, so ScaleToPeak has to run after them for its peak to
 * hold.
 */
#include "sound_generator/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dl {

void MixInto(ClipBuffer& out, const std::vector<float>& source, long startSample, float gain) {
    for (std::size_t i = 0; i < source.size(); ++i) {
        out.Add(startSample + static_cast<long>(i), source[i] * gain);
    }
}

void AddEcho(ClipBuffer& buffer, long delaySamples, float feedback, int repeats) {
    // Copied first because MixInto writes into the same buffer; reading it live would echo the
    // echoes. With feedback 0.28 and two repeats the copies get gains 0.28 and 0.0784.
    const std::vector<float> dry = buffer.samples();
    float gain = 1.0F;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        MixInto(buffer, dry, delaySamples * r, gain);
    }
}

float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0F;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float RmsOf(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0F;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float MeanOf(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0F;
    double sum = 0.0;
    for (float s : samples) sum += s;
    return static_cast<float>(sum / static_cast<double>(samples.size()));
}

double ToDecibels(double amplitude) {
    // The log of zero is minus infinity, so silence gets a finite floor.
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0;
}

void FinishOneShot(ClipBuffer& clip) {
    // DC blocker (about 7 Hz). Its output sums to zero once the input has come back to rest.
    std::vector<float>& s = clip.samples();
    constexpr float kPole = 0.999F;
    float previousIn = 0.0F;
    float previousOut = 0.0F;
    for (float& x : s) {
        const float y = x - previousIn + kPole * previousOut;
        previousIn = x;
        previousOut = y;
        x = y;
    }
    const std::size_t fade = std::min<std::size_t>(s.size(), SecondsToSamples(0.01));
    for (std::size_t i = 0; i < fade; ++i) {
        // Counts from 1 so that u ends at exactly 1, where the cosine gain is 0 and the last
        // sample is silent.
        const double u = static_cast<double>(i + 1) / static_cast<double>(fade);
        s[s.size() - fade + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * u));
    }
}

void FinishLoop(ClipBuffer& clip) {
    const float mean = MeanOf(clip.samples());
    for (float& x : clip.samples()) x -= mean;
}

void ScaleToPeak(ClipBuffer& clip, double peakDb) {
    const float peak = PeakOf(clip.samples());
    // Silence has no peak to scale from and would divide by zero.
    if (peak <= 0.0F) return;
    // A target of -6 dB is about 0.501, so a peak of 0.25 gets a gain of about 2.
    const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (float& x : clip.samples()) x *= gain;
}

}  // namespace dl
