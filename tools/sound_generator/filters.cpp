/*
 * Shapes sample buffers in place with one-pole smoothers that start from zero on each call, so no
 * state carries over between buffers.
 */
#include "sound_generator/filters.h"

#include <cmath>
#include <numbers>

#include "sound_generator/clip_buffer.h"

namespace dl {

namespace {

double Coefficient(double cutoffHz) {
    return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / kSampleRate);
}

}  // namespace

void LowPass(std::vector<float>& samples, double fromHz, double toHz) {
    if (samples.empty()) return;
    // Per-sample ratio, so equal times cover equal pitch intervals; both cutoffs must be above
    // zero. From 8000 to 2000 over two samples the step is 0.5, giving cutoffs 8000 and 4000.
    const double step = std::pow(toHz / fromHz, 1.0 / static_cast<double>(samples.size()));
    double cutoff = fromHz;
    double a = 0.0;
    double b = 0.0;
    for (float& x : samples) {
        const double c = Coefficient(cutoff);
        a += c * (x - a);
        b += c * (a - b);
        x = static_cast<float>(b);
        cutoff *= step;
    }
}

void HighPass(std::vector<float>& samples, double cutoffHz) {
    const double c = Coefficient(cutoffHz);
    double low = 0.0;
    for (float& x : samples) {
        low += c * (x - low);
        x = static_cast<float>(x - low);
    }
}

}  // namespace dl
