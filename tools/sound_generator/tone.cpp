/*
 * Turns a note description into samples and mixes them into a clip buffer. For each sample, the
 * envelope level scales a sum of sine partials, which share one running phase, counted in cycles,
 * so a moving pitch causes no jumps. Glide changes the base frequency itself, while vibrato bends
 * only the current phase step. The partial tables at the end are ready-made timbres for such a
 * description.
 */
#include "sound_generator/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound_generator/oscillators.h"

namespace dl {

namespace {

// Partials above this are left out: they would fold back as aliasing.
constexpr double kHighestPartialHz = 18000.0;

}  // namespace

void RenderTone(ClipBuffer& out, double startSeconds, const ToneSpec& tone) {
    const long first = SecondsToSamples(startSeconds);
    const long length = SecondsToSamples(AdsrLength(tone.envelope, tone.gate)) + 1;
    const double dt = 1.0 / kSampleRate;

    std::vector<double> fadeStep(tone.partials.size());
    std::vector<double> fadeLevel(tone.partials.size(), 1.0);
    for (std::size_t k = 0; k < tone.partials.size(); ++k) {
        // Multiplying by this once per sample gives exp(-fade * t) without calling exp in the
        // inner loop; a fade of 0 gives 1, a steady partial.
        fadeStep[k] = std::exp(-tone.partials[k].fade * dt);
    }
    const bool glides = tone.glideTo > 0.0 && tone.glideTime > 0.0;
    const double glideStep =
        glides ? std::pow(tone.glideTo / tone.frequency, dt / tone.glideTime) : 1.0;
    const double vibratoDepth = tone.vibratoCents * std::numbers::ln2 / 1200.0;

    double frequency = tone.frequency;
    double phase = 0.0;
    for (long i = 0; i < length; ++i) {
        const double t = i * dt;
        const float level = AdsrLevel(tone.envelope, t, tone.gate) * tone.gain;
        float sum = 0.0F;
        for (std::size_t k = 0; k < tone.partials.size(); ++k) {
            const Partial& p = tone.partials[k];
            if (frequency * p.ratio < kHighestPartialHz) {
                sum += SineWave(phase * p.ratio) * p.gain * static_cast<float>(fadeLevel[k]);
            }
            // Advances for skipped partials too, so one that a falling glide brings back under the
            // limit has the right level.
            fadeLevel[k] *= fadeStep[k];
        }
        out.Add(first + i, sum * level);

        double current = frequency;
        if (tone.vibratoHz > 0.0 && t > tone.vibratoDelay) {
            // With a delay of 0.2 s the ramp leaves 0 at 0.2 s and reaches 1 at 0.401 s; the 1e-3
            // prevents division by zero when the delay is 0.
            const double ramp = std::min(1.0, (t - tone.vibratoDelay) / (tone.vibratoDelay + 1e-3));
            current *= 1.0 + vibratoDepth * ramp * SineWave(tone.vibratoHz * t);
        }
        phase += current * dt;
        if (glides && t < tone.glideTime) frequency *= glideStep;
    }
}

std::vector<Partial> BellPartials() {
    return {{1.0, 1.0F, 0.0}, {2.0, 0.35F, 6.0}, {3.0, 0.18F, 10.0}, {4.2, 0.08F, 18.0}};
}

std::vector<Partial> PluckPartials() {
    return {{1.0, 1.0F, 0.0}, {2.0, 0.45F, 5.0}, {3.0, 0.22F, 9.0}, {4.0, 0.1F, 14.0}};
}

std::vector<Partial> OrganPartials() {
    return {{1.0, 1.0F, 0.0}, {2.0, 0.28F, 0.0}, {3.0, 0.1F, 0.0}};
}

std::vector<Partial> SquarishPartials() {
    return {{1.0, 1.0F, 0.0}, {3.0, 0.3F, 2.0}, {5.0, 0.15F, 4.0}, {7.0, 0.07F, 6.0}};
}

std::vector<Partial> BrassPartials() {
    return {{1.0, 1.0F, 0.0},  {2.0, 0.6F, 0.5},  {3.0, 0.4F, 1.0},
            {4.0, 0.22F, 1.5}, {5.0, 0.12F, 2.0}, {6.0, 0.06F, 3.0}};
}

}  // namespace dl
