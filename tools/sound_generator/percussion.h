#pragma once
// Synthesised percussion: filtered noise bursts and a soft kick, snare and hi-hat.

#include "sound_generator/clip_buffer.h"
#include "sound_generator/envelope.h"
#include "sound_generator/noise_source.h"

namespace dl {

struct NoiseBurst {
    double gate = 0.05;  // seconds before the release
    Adsr envelope;
    double lowPassFrom = 8000.0;  // cutoff sweeps from here...
    double lowPassTo = 8000.0;    // ...to here over the burst
    double highPass = 0.0;        // 0: none
    float gain = 1.0F;
};

void RenderNoiseBurst(ClipBuffer& out, double startSeconds, const NoiseBurst& burst,
                      NoiseSource& noise);

void RenderKick(ClipBuffer& out, double startSeconds, float gain);
void RenderSnare(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise);
void RenderHat(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise);
void RenderShaker(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise);

}  // namespace dl
