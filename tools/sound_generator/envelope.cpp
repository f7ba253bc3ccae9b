/*
 * Computes the loudness curve of a note as a pure function of time, with no stored state.
 * AdsrLevel picks the phase, and HeldLevel supplies the curve up to note-off.
 */
#include "sound_generator/envelope.h"

namespace dl {

namespace {

// Level before note-off: smoothstep attack, then a quadratic fall to the sustain level.
float HeldLevel(const Adsr& e, double t) {
    if (t < e.attack) {
        const double u = t / e.attack;
        return static_cast<float>(u * u * (3.0 - 2.0 * u));
    }
    const double d = t - e.attack;
    if (d < e.decay) {
        const double rest = 1.0 - d / e.decay;
        return e.sustain + (1.0F - e.sustain) * static_cast<float>(rest * rest);
    }
    return e.sustain;
}

}  // namespace

float AdsrLevel(const Adsr& envelope, double t, double gate) {
    if (t <= 0.0) return 0.0F;
    if (t < gate) return HeldLevel(envelope, t);
    const double u = (t - gate) / envelope.release;
    if (u >= 1.0) return 0.0F;
    const double rest = 1.0 - u;
    // Release starts from whatever level the note had reached, so a gate shorter than attack plus
    // decay causes no jump.
    return HeldLevel(envelope, gate) * static_cast<float>(rest * rest);
}

double AdsrLength(const Adsr& envelope, double gate) {
    return gate + envelope.release;
}

}  // namespace dl
