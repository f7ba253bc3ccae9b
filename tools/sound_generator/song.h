#pragma once
// A looping piece of music written as notes on a beat grid, and its renderer.

#include <cstdint>
#include <vector>

#include "sound_generator/clip_buffer.h"
#include "sound_generator/envelope.h"
#include "sound_generator/tone.h"

namespace dl {

struct SongNote {
    double beat = 0.0;   // start, in beats from the top of the loop
    double beats = 1.0;  // written length
    int midi = 60;
    float velocity = 1.0F;
};

struct Instrument {
    Adsr envelope;
    std::vector<Partial> partials;
    float gain = 1.0F;
    double hold = 0.9;  // part of the written length the key stays down
    double vibratoHz = 0.0;
    double vibratoCents = 0.0;
    double vibratoDelay = 0.0;
};

struct SongPart {
    Instrument instrument;
    std::vector<SongNote> notes;
    double echoBeats = 0.0;  // 0: dry
    float echoFeedback = 0.0F;
    int echoRepeats = 0;
};

enum class Drum { Kick, Snare, Hat, Shaker };

struct DrumHit {
    double beat = 0.0;
    Drum drum = Drum::Kick;
    float velocity = 1.0F;
};

struct Song {
    int bpm = 120;
    int beats = 64;  // length of the loop
    std::vector<SongPart> parts;
    std::vector<DrumHit> drums;
    float drumGain = 1.0F;
    std::uint32_t seed = 1;  // for the drums' noise
};

// Samples in one beat; throws std::invalid_argument unless it is a whole number, so a loop
// of whole beats is also a whole number of samples.
long SamplesPerBeat(int bpm);

// Renders the song as a loop of exactly `beats` beats; notes ringing past the end continue
// at the start, so the seam is as smooth as any other point.
ClipBuffer RenderSong(const Song& song);

}  // namespace dl
