#include "sound_generator/effect_clips.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "sound_generator/noise_source.h"
#include "sound_generator/oscillators.h"
#include "sound_generator/percussion.h"
#include "sound_generator/tone.h"

namespace dl {

namespace {

ClipBuffer OneShot(double seconds) {
    return ClipBuffer(static_cast<std::size_t>(SecondsToSamples(seconds)), false);
}

// A note that strikes and dies away with no sustain.
ToneSpec Struck(int midi, double attack, double decay, std::vector<Partial> partials, float gain) {
    ToneSpec t;
    t.frequency = NoteFrequency(midi);
    t.envelope = {attack, decay, 0.0F, 0.02};
    t.gate = attack + decay;
    t.partials = std::move(partials);
    t.gain = gain;
    return t;
}

// A note held for `gate` seconds with a sustain level.
ToneSpec Held(int midi, double gate, const Adsr& envelope, std::vector<Partial> partials,
              float gain) {
    ToneSpec t;
    t.frequency = NoteFrequency(midi);
    t.envelope = envelope;
    t.gate = gate;
    t.partials = std::move(partials);
    t.gain = gain;
    return t;
}

// A struck sound whose pitch slides, for thumps and booms below the musical range.
ToneSpec Sweep(double fromHz, double toHz, double glideTime, double decay,
               std::vector<Partial> partials, float gain) {
    ToneSpec t = Struck(69, 0.003, decay, std::move(partials), gain);
    t.frequency = fromHz;
    t.glideTo = toHz;
    t.glideTime = glideTime;
    return t;
}

// A high, airy wash like a brushed cymbal, under the big endings.
void Shimmer(ClipBuffer& out, double at, double length, float gain, NoiseSource& noise) {
    NoiseBurst wash;
    wash.envelope = {0.01, length, 0.0F, 0.05};
    wash.gate = 0.01 + length;
    wash.lowPassFrom = 14000.0;
    wash.lowPassTo = 9000.0;
    wash.highPass = 6000.0;
    wash.gain = gain;
    RenderNoiseBurst(out, at, wash, noise);
}

}  // namespace

ClipBuffer ButtonClick() {
    ClipBuffer out = OneShot(0.1);
    RenderTone(out, 0.0, Struck(88, 0.0008, 0.04, {{1.0, 1.0F, 0.0}, {2.0, 0.25F, 40.0}}, 0.7F));
    RenderTone(out, 0.0, Struck(76, 0.0008, 0.03, {{1.0, 1.0F, 0.0}}, 0.45F));  // body
    NoiseSource noise(11);
    NoiseBurst tick;
    tick.envelope = {0.0005, 0.004, 0.0F, 0.002};
    tick.gate = 0.0045;
    tick.lowPassFrom = 6000.0;
    tick.lowPassTo = 3000.0;
    tick.gain = 0.5F;
    RenderNoiseBurst(out, 0.0, tick, noise);
    return out;
}

ClipBuffer BlockSpawn() {
    ClipBuffer out = OneShot(0.26);
    // A quick upward "bloop" that settles on C6.
    ToneSpec bloop = Struck(67, 0.003, 0.16, {{1.0, 1.0F, 0.0}, {2.0, 0.12F, 10.0}}, 0.8F);
    bloop.glideTo = NoteFrequency(84);
    bloop.glideTime = 0.06;
    RenderTone(out, 0.0, bloop);
    RenderTone(out, 0.05, Struck(79, 0.002, 0.1, BellPartials(), 0.22F));  // G5 glint
    return out;
}

ClipBuffer MergeBlock() {
    ClipBuffer out = OneShot(0.42);
    const std::vector<Partial> mallet{{1.0, 1.0F, 0.0}, {4.0, 0.22F, 30.0}, {2.0, 0.1F, 15.0}};
    RenderTone(out, 0.0, Struck(72, 0.002, 0.26, mallet, 0.7F));               // C5
    RenderTone(out, 0.05, Struck(79, 0.002, 0.3, mallet, 0.6F));               // G5
    RenderTone(out, 0.05, Struck(88, 0.002, 0.2, {{1.0, 1.0F, 0.0}}, 0.15F));  // E6 sparkle
    return out;
}

ClipBuffer ComboStinger(int level) {
    // Every stinger climbs the notes of C major, so it sits well over the music. Higher levels
    // start lower or end higher, run faster and ring longer. Three tiers follow the chain
    // length that picks them: 0-2, 3-6 and 7-9.
    static const int kLadder[] = {55, 60, 64, 67, 72, 76, 79, 84, 88, 91, 96, 100};  // G3..E7
    static const int kStart[] = {4, 5, 6, 4, 5, 3, 4, 3, 4, 3};
    static const int kCount[] = {4, 4, 4, 5, 5, 6, 6, 8, 8, 9};
    const int tier = level <= 2 ? 0 : (level <= 6 ? 1 : 2);
    const int count = kCount[level];
    const double step = 0.078 - 0.003 * level;
    const double last = step * (count - 1);
    const double ring = 0.3 + 0.04 * level;

    ClipBuffer out = OneShot(last + ring + 0.55);
    NoiseSource noise(300U + static_cast<std::uint32_t>(level));
    for (int i = 0; i + 1 < count; ++i) {
        const float rise = 0.5F + 0.1F * static_cast<float>(i) / static_cast<float>(count);
        RenderTone(out, step * i,
                   Struck(kLadder[kStart[level] + i], 0.003, 0.2, BellPartials(), rise));
    }
    const int top = kLadder[kStart[level] + count - 1];
    RenderTone(out, last, Held(top, ring, {0.003, 0.25, 0.35F, 0.35}, BellPartials(), 0.65F));

    if (tier >= 1) {
        // A warm C major chord under the last note, and the last note an octave down.
        for (int note : {60, 64, 67}) {
            RenderTone(out, last,
                       Held(note, ring + 0.1, {0.03, 0.3, 0.6F, 0.4}, OrganPartials(), 0.16F));
        }
        RenderTone(out, last, Held(top - 12, ring, {0.004, 0.3, 0.3F, 0.3}, BellPartials(), 0.3F));
    }
    if (tier >= 2) {
        // Sparkles above, a low C, a soft thump and a cymbal-like wash for the biggest chains.
        const int sparkle[] = {84, 88, 91, 96, 91, 96};
        for (int i = 0; i < 6; ++i) {
            RenderTone(out, last + 0.04 + 0.035 * i,
                       Struck(sparkle[i], 0.002, 0.15, {{1.0, 1.0F, 0.0}}, 0.14F));
        }
        RenderTone(out, last, Held(48, ring + 0.1, {0.01, 0.3, 0.5F, 0.4}, PluckPartials(), 0.3F));
        RenderKick(out, last, 0.2F + 0.03F * static_cast<float>(level - 7));
        Shimmer(out, last, 0.6 + 0.1 * (level - 7), 0.09F, noise);
    }
    return out;
}

ClipBuffer CannonShot() {
    ClipBuffer out = OneShot(0.5);
    NoiseSource noise(21);
    RenderTone(out, 0.0,
               Sweep(130.0, 45.0, 0.12, 0.25, {{1.0, 1.0F, 0.0}, {2.0, 0.3F, 10.0}}, 1.0F));

    NoiseBurst crack;
    crack.envelope = {0.001, 0.03, 0.0F, 0.01};
    crack.gate = 0.031;
    crack.lowPassFrom = 6000.0;
    crack.lowPassTo = 2000.0;
    crack.gain = 0.9F;
    RenderNoiseBurst(out, 0.0, crack, noise);

    // The rocket leaving: a rising whoosh and a rising whistle from A3 to A5.
    NoiseBurst whoosh;
    whoosh.envelope = {0.04, 0.36, 0.0F, 0.05};
    whoosh.gate = 0.4;
    whoosh.lowPassFrom = 500.0;
    whoosh.lowPassTo = 5000.0;
    whoosh.gain = 1.4F;
    RenderNoiseBurst(out, 0.01, whoosh, noise);
    ToneSpec fwip = Struck(57, 0.01, 0.28, {{1.0, 1.0F, 0.0}, {2.0, 0.15F, 5.0}}, 0.22F);
    fwip.glideTo = NoteFrequency(81);
    fwip.glideTime = 0.25;
    RenderTone(out, 0.01, fwip);
    return out;
}

ClipBuffer Explosion() {
    ClipBuffer out = OneShot(1.25);
    NoiseSource noise(31);
    NoiseBurst crack;
    crack.envelope = {0.001, 0.06, 0.0F, 0.02};
    crack.gate = 0.061;
    crack.lowPassFrom = 9000.0;
    crack.lowPassTo = 3000.0;
    crack.gain = 0.8F;
    RenderNoiseBurst(out, 0.0, crack, noise);

    NoiseBurst rumble;
    rumble.envelope = {0.004, 1.1, 0.0F, 0.1};
    rumble.gate = 1.104;
    rumble.lowPassFrom = 3500.0;
    rumble.lowPassTo = 120.0;
    rumble.gain = 2.2F;
    RenderNoiseBurst(out, 0.0, rumble, noise);

    RenderTone(out, 0.0,
               Sweep(95.0, 38.0, 0.35, 0.7,
                     {{1.0, 1.0F, 0.0}, {2.0, 0.35F, 4.0}, {3.0, 0.12F, 6.0}}, 0.9F));

    // Debris: small crackles dying away.
    for (int i = 0; i < 14; ++i) {
        NoiseBurst bit;
        const double at = 0.08 + 0.55 * noise.NextUnit();
        const double length = 0.008 + 0.014 * noise.NextUnit();
        bit.envelope = {0.001, length, 0.0F, 0.005};
        bit.gate = 0.001 + length;
        bit.lowPassFrom = 5000.0;
        bit.lowPassTo = 2000.0;
        bit.highPass = 800.0;
        bit.gain = (0.15F + 0.2F * noise.NextUnit()) * static_cast<float>(1.0 - at);
        RenderNoiseBurst(out, at, bit, noise);
    }
    return out;
}

ClipBuffer NeedMoreCoins() {
    ClipBuffer out = OneShot(0.55);
    const Adsr envelope{0.006, 0.08, 0.6F, 0.07};
    RenderTone(out, 0.0, Held(64, 0.1, envelope, SquarishPartials(), 0.5F));    // E4
    RenderTone(out, 0.14, Held(60, 0.22, envelope, SquarishPartials(), 0.5F));  // C4
    return out;
}

ClipBuffer AdvanceDeath() {
    // A sinking "wah, wah, wah, waaah" on G4, F#4, F4 and a wavering E4.
    ClipBuffer out = OneShot(1.95);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        RenderTone(out, 0.3 * i,
                   Held(notes[i], 0.22, {0.025, 0.12, 0.75F, 0.12}, BrassPartials(), 0.45F));
    }
    ToneSpec last = Held(64, 0.6, {0.025, 0.12, 0.75F, 0.35}, BrassPartials(), 0.45F);
    last.vibratoHz = 5.5;
    last.vibratoCents = 25.0;
    last.vibratoDelay = 0.15;
    RenderTone(out, 0.9, last);
    return out;
}

ClipBuffer AdvanceFirework() {
    ClipBuffer out = OneShot(1.85);
    NoiseSource noise(41);
    // Launch: a whistle climbing an octave, C6 to C7, over a hiss.
    ToneSpec whistle =
        Held(84, 0.5, {0.05, 0.01, 1.0F, 0.05}, {{1.0, 1.0F, 0.0}, {2.0, 0.1F, 0.0}}, 0.25F);
    whistle.glideTo = NoteFrequency(96);
    whistle.glideTime = 0.5;
    RenderTone(out, 0.0, whistle);
    NoiseBurst hiss;
    hiss.envelope = {0.05, 0.01, 1.0F, 0.05};
    hiss.gate = 0.5;
    hiss.lowPassFrom = 3000.0;
    hiss.lowPassTo = 5000.0;
    hiss.highPass = 1500.0;
    hiss.gain = 0.3F;
    RenderNoiseBurst(out, 0.0, hiss, noise);

    // Burst.
    NoiseBurst bang;
    bang.envelope = {0.002, 0.5, 0.0F, 0.05};
    bang.gate = 0.502;
    bang.lowPassFrom = 7000.0;
    bang.lowPassTo = 600.0;
    bang.gain = 1.6F;
    RenderNoiseBurst(out, 0.55, bang, noise);
    RenderTone(out, 0.55, Sweep(80.0, 40.0, 0.3, 0.4, {{1.0, 1.0F, 0.0}, {2.0, 0.3F, 5.0}}, 0.6F));

    // Crackling sparks as it falls.
    for (int i = 0; i < 40; ++i) {
        NoiseBurst spark;
        const double at = 0.7 + 1.0 * noise.NextUnit();
        const double length = 0.004 + 0.008 * noise.NextUnit();
        spark.envelope = {0.0005, length, 0.0F, 0.003};
        spark.gate = 0.0005 + length;
        spark.lowPassFrom = 9000.0;
        spark.lowPassTo = 9000.0;
        spark.highPass = 2500.0;
        spark.gain = (0.25F + 0.5F * noise.NextUnit()) * static_cast<float>(1.0 - (at - 0.7) / 1.2);
        RenderNoiseBurst(out, at, spark, noise);
    }
    return out;
}

ClipBuffer AdvanceButton() {
    // A light wooden tap on A5.
    ClipBuffer out = OneShot(0.15);
    RenderTone(out, 0.0, Struck(81, 0.001, 0.06, {{1.0, 1.0F, 0.0}, {3.0, 0.2F, 50.0}}, 0.8F));
    RenderTone(out, 0.0, Struck(69, 0.001, 0.04, {{1.0, 1.0F, 0.0}}, 0.4F));
    NoiseSource noise(51);
    NoiseBurst tick;
    tick.envelope = {0.0005, 0.0035, 0.0F, 0.002};
    tick.gate = 0.004;
    tick.lowPassFrom = 6000.0;
    tick.lowPassTo = 6000.0;
    tick.gain = 0.3F;
    RenderNoiseBurst(out, 0.0, tick, noise);
    return out;
}

ClipBuffer AdvanceMerge() {
    // A bright "bling": E5, B5, E6 in quick succession.
    ClipBuffer out = OneShot(0.55);
    RenderTone(out, 0.0, Struck(76, 0.002, 0.25, BellPartials(), 0.6F));
    RenderTone(out, 0.045, Struck(83, 0.002, 0.28, BellPartials(), 0.55F));
    RenderTone(out, 0.09, Struck(88, 0.002, 0.35, BellPartials(), 0.5F));
    return out;
}

ClipBuffer AdvanceTrophy() {
    // A fanfare up G4, C5, E5, G5 into a held C major chord with sparkles.
    ClipBuffer out = OneShot(2.3);
    NoiseSource noise(61);
    const Adsr shortBrass{0.015, 0.08, 0.7F, 0.06};
    const int pickup[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        RenderTone(out, 0.13 * i, Held(pickup[i], 0.1, shortBrass, BrassPartials(), 0.4F));
    }
    RenderTone(out, 0.39, Held(79, 0.22, shortBrass, BrassPartials(), 0.42F));
    for (int note : {72, 76, 79, 84}) {
        ToneSpec chord = Held(note, 1.0, {0.02, 0.15, 0.7F, 0.45}, BrassPartials(), 0.25F);
        chord.vibratoHz = 5.0;
        chord.vibratoCents = 10.0;
        chord.vibratoDelay = 0.3;
        RenderTone(out, 0.68, chord);
    }
    const int sparkle[] = {91, 96, 100, 103, 100, 96};  // G6 C7 E7 G7 E7 C7
    for (int i = 0; i < 6; ++i) {
        RenderTone(out, 0.7 + 0.07 * i, Struck(sparkle[i], 0.002, 0.25, BellPartials(), 0.1F));
    }
    Shimmer(out, 0.68, 1.2, 0.12F, noise);
    return out;
}

}  // namespace dl
