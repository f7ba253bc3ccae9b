/*
 * Builds each drum from a pitched tone, a filtered noise burst or both, and adds it to the output
 * at a start time in seconds. The noise generator belongs to the caller and moves on with each
 * burst, so the order of calls decides which noise a hit gets. The kick draws none.
 */
#include "sound_generator/percussion.h"

#include <vector>

#include "sound_generator/filters.h"
#include "sound_generator/mixer.h"
#include "sound_generator/tone.h"

namespace dl {

void RenderNoiseBurst(ClipBuffer& out, double startSeconds, const NoiseBurst& burst,
                      NoiseSource& noise) {
    // One sample more than the envelope's length, so the fade gets as far as its silent end.
    const long length = SecondsToSamples(AdsrLength(burst.envelope, burst.gate)) + 1;
    std::vector<float> grain(static_cast<std::size_t>(length));
    // Draws one value per sample, so changing a burst's gate or release also shifts the noise of
    // later bursts.
    for (float& x : grain) x = noise.Next();
    LowPass(grain, burst.lowPassFrom, burst.lowPassTo);
    if (burst.highPass > 0.0) HighPass(grain, burst.highPass);
    // The envelope goes on after filtering so the burst still starts and ends at zero.
    for (long i = 0; i < length; ++i) {
        grain[static_cast<std::size_t>(i)] *=
            AdsrLevel(burst.envelope, static_cast<double>(i) / kSampleRate, burst.gate);
    }
    MixInto(out, grain, SecondsToSamples(startSeconds), burst.gain);
}

void RenderKick(ClipBuffer& out, double startSeconds, float gain) {
    ToneSpec body;
    body.frequency = 150.0;
    body.glideTo = 50.0;
    body.glideTime = 0.09;
    body.envelope = {0.002, 0.26, 0.0F, 0.02};
    // Attack plus decay, 0.002 + 0.26, so the level has already fallen to the zero sustain when
    // the release begins. The drums below set their gates by the same sum or within a millisecond
    // of it; a shorter gate would cut the decay off.
    body.gate = 0.262;
    // A little second and third harmonic so small speakers still hear the beat.
    body.partials = {{1.0, 1.0F, 0.0}, {2.0, 0.25F, 12.0}, {3.0, 0.08F, 20.0}};
    body.gain = gain;
    RenderTone(out, startSeconds, body);
}

void RenderSnare(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise) {
    ToneSpec body;
    body.frequency = 185.0;
    body.glideTo = 160.0;
    body.glideTime = 0.05;
    body.envelope = {0.001, 0.07, 0.0F, 0.01};
    body.gate = 0.071;
    // The tone is half as loud as the noise below, 0.45 against 0.9 of the requested gain.
    body.gain = gain * 0.45F;
    RenderTone(out, startSeconds, body);

    NoiseBurst brush;
    brush.envelope = {0.002, 0.16, 0.0F, 0.02};
    brush.gate = 0.162;
    brush.lowPassFrom = 7000.0;
    brush.lowPassTo = 3000.0;
    brush.highPass = 900.0;
    brush.gain = gain * 0.9F;
    RenderNoiseBurst(out, startSeconds, brush, noise);
}

void RenderHat(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise) {
    NoiseBurst hat;
    hat.envelope = {0.001, 0.035, 0.0F, 0.01};
    hat.gate = 0.036;
    // Together with the high-pass this keeps a band from 6500 Hz up to a top that sinks from 14000
    // to 12000 Hz.
    hat.lowPassFrom = 14000.0;
    hat.lowPassTo = 12000.0;
    hat.highPass = 6500.0;
    hat.gain = gain;
    RenderNoiseBurst(out, startSeconds, hat, noise);
}

void RenderShaker(ClipBuffer& out, double startSeconds, float gain, NoiseSource& noise) {
    NoiseBurst shaker;
    // The 12 ms attack, against 1 ms for the hat, makes the sound swell in instead of clicking.
    shaker.envelope = {0.012, 0.05, 0.0F, 0.01};
    shaker.gate = 0.062;
    shaker.lowPassFrom = 9000.0;
    shaker.lowPassTo = 7000.0;
    shaker.highPass = 4000.0;
    shaker.gain = gain;
    RenderNoiseBurst(out, startSeconds, shaker, noise);
}

}  // namespace dl
