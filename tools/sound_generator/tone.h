#pragma once
// One synthesised note: a sum of sine partials under an ADSR, with optional glide and vibrato.

#include <vector>

#include "sound_generator/clip_buffer.h"
#include "sound_generator/envelope.h"

namespace dl {

struct Partial {
    double ratio = 1.0;  // frequency as a multiple of the note's
    float gain = 1.0F;
    double fade = 0.0;  // extra exponential decay of this partial, per second
};

struct ToneSpec {
    double frequency = 440.0;
    double glideTo = 0.0;    // if > 0, the pitch slides to this frequency...
    double glideTime = 0.0;  // ...over this many seconds (exponentially)
    double gate = 0.1;       // seconds the note is held before its release
    Adsr envelope;
    std::vector<Partial> partials{Partial{}};
    float gain = 1.0F;
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    double vibratoDelay = 0.0;  // seconds before the vibrato fades in (over the same time again)
};

// Mixes the note into the buffer starting at startSeconds.
void RenderTone(ClipBuffer& out, double startSeconds, const ToneSpec& tone);

// Common timbres.
std::vector<Partial> BellPartials();      // bright, quickly mellowing chime
std::vector<Partial> PluckPartials();     // soft plucked string
std::vector<Partial> OrganPartials();     // round, steady, for pads and leads
std::vector<Partial> SquarishPartials();  // odd harmonics, a gentle buzz
std::vector<Partial> BrassPartials();     // full harmonic series for fanfares

}  // namespace dl
