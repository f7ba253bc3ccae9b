/*
 * Writes the looping clips as data, with times in beats and pitches as MIDI notes, and hands them
 * to RenderSong to become samples. Both tunes start from a table of one chord per bar: the bass
 * and the accompaniment are computed from it, while the melody is written out by hand and checked
 * against the loop length by Line. Drum hits are added bar by bar. The two short loops skip the
 * chords and fill a single part directly.
 */
#include "sound_generator/music_clips.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace dl {

namespace {

struct Chord {
    int bass;                  // root in the bass register
    std::vector<int> voicing;  // close triad in the middle register, lowest first
};

// Lays notes end to end from beat 0; a note of 0 is a rest. Checks the line fills the loop.
std::vector<SongNote> Line(const std::vector<std::pair<int, double>>& notes, int beats) {
    std::vector<SongNote> out;
    double at = 0.0;
    for (const auto& [midi, length] : notes) {
        // A rest adds no note but still moves the time on. In the eighth bar of the first tune,
        // which starts at beat 28, note 74 takes two beats, the rest covers beat 30 and note 67
        // lands on beat 31.
        if (midi > 0) out.push_back({at, length, midi, 1.0F});
        at += length;
    }
    // The exact comparison works because the lengths are multiples of a half, which a double adds
    // up without rounding. Lengths such as 0.1 or a third could fail here even when they look
    // right on paper.
    if (at != beats) throw std::logic_error("melody does not fill the loop");
    return out;
}

std::vector<SongNote> Bassline(const std::vector<Chord>& bars,
                               const std::vector<std::pair<double, int>>& pattern,
                               double noteBeats) {
    std::vector<SongNote> out;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        for (const auto& [beat, offset] : pattern) {
            const float accent = beat == 0.0 ? 1.0F : 0.8F;
            // Offsets are semitones above the chord's bass note. For G in bar 1, with bass 43, the
            // pattern entry {2.0, 7} becomes note 50 at beat 6, with accent 0.8 because it is not
            // on the downbeat.
            out.push_back({bar * 4.0 + beat, noteBeats, bars[bar].bass + offset, accent});
        }
    }
    return out;
}

Instrument LeadInstrument() {
    Instrument lead;
    // Order is attack, decay, sustain, release. At 105 BPM a half-beat note lasts 0.286 s and is
    // held for 0.85 of that, 0.243 s; the 0.18 s release then overlaps the next note, which joins
    // the melody up.
    lead.envelope = {0.012, 0.35, 0.5F, 0.18};
    lead.partials = {{1.0, 1.0F, 0.0}, {2.0, 0.25F, 2.0}, {3.0, 0.12F, 4.0}, {4.0, 0.04F, 6.0}};
    lead.gain = 0.32F;
    lead.hold = 0.85;
    lead.vibratoHz = 5.2;
    lead.vibratoCents = 9.0;
    lead.vibratoDelay = 0.25;
    return lead;
}

Instrument KeysInstrument() {
    Instrument keys;
    keys.envelope = {0.006, 0.9, 0.3F, 0.25};
    keys.partials = {{1.0, 1.0F, 0.0}, {2.0, 0.3F, 3.0}, {3.0, 0.08F, 6.0}};
    // Three voices of a chord sound together, so their gains add up to 0.42; raising this value
    // counts three times.
    keys.gain = 0.14F;
    keys.hold = 0.9;
    return keys;
}

Instrument BassInstrument() {
    Instrument bass;
    // A half-beat note at 105 BPM is held about 0.243 s, less than the 0.306 s of attack and
    // decay, so it is released before it settles at the sustain level. The one-beat notes do reach
    // it.
    bass.envelope = {0.006, 0.3, 0.55F, 0.08};
    bass.partials = {{1.0, 1.0F, 0.0}, {2.0, 0.55F, 3.0}, {3.0, 0.3F, 5.0}, {4.0, 0.12F, 8.0}};
    bass.gain = 0.27F;
    bass.hold = 0.85;
    return bass;
}

Instrument MalletInstrument() {
    Instrument mallet;
    // With no sustain the sound dies away by itself 0.553 s after the note starts, so writing a
    // longer note only adds silence.
    mallet.envelope = {0.003, 0.55, 0.0F, 0.05};
    mallet.partials = {{1.0, 1.0F, 0.0}, {4.0, 0.2F, 20.0}, {2.0, 0.12F, 8.0}};
    mallet.gain = 0.36F;
    mallet.hold = 1.0;
    return mallet;
}

}  // namespace

Song BackgroundMusicSong() {
    const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {57, 60, 64}};
    const Chord F{41, {57, 60, 65}}, Dm{50, {57, 62, 65}};
    // One chord per four-beat bar, sixteen in all. This count has to agree with song.beats and
    // with the bar count of the drum loop below.
    const std::vector<Chord> bars{C, G, Am, F, C, G, F, G, Am, F, C, G, Am, F, Dm, G};

    Song song;
    song.bpm = 105;
    song.beats = 64;
    song.seed = 105;

    // Melody, two notes per line where it helps reading: (note, beats).
    SongPart lead{LeadInstrument(),
                  Line({{67, .5},  {72, .5}, {76, 1},   {74, .5}, {72, .5}, {76, 1},  // C
                        {74, 1.5}, {71, .5}, {67, 2},                                 // G
                        {69, .5},  {72, .5}, {76, 1},   {74, .5}, {72, .5}, {76, 1},  // Am
                        {77, 1.5}, {76, .5}, {72, 2},                                 // F
                        {76, .5},  {77, .5}, {79, 1},   {81, .5}, {79, .5}, {76, 1},  // C
                        {74, .5},  {76, .5}, {74, 1},   {71, 1},  {67, 1},            // G
                        {69, .5},  {72, .5}, {77, 1},   {76, .5}, {74, .5}, {72, 1},  // F
                        {74, 2},   {0, 1},   {67, 1},                                 // G
                        {72, 1},   {76, 1},  {81, 1.5}, {79, .5},                     // Am
                        {77, 1},   {76, .5}, {74, .5},  {72, 2},                      // F
                        {76, 1},   {79, 1},  {84, 1.5}, {83, .5},                     // C
                        {81, .5},  {79, .5}, {74, 1},   {79, 2},                      // G
                        {84, 1},   {83, .5}, {81, .5},  {76, 1},  {81, 1},            // Am
                        {81, 1.5}, {79, .5}, {77, 1},   {72, 1},                      // F
                        {74, .5},  {77, .5}, {81, 1},   {79, .5}, {77, .5}, {74, 1},  // Dm
                        {79, 1},   {77, .5}, {76, .5},  {74, 1},  {71, 1}},           // G
                       song.beats),
                  0.75, 0.28F, 2};

    // Keys: a syncopated comp, on 1, the and of 2 and the and of 3.
    SongPart keys{KeysInstrument(), {}};
    // Start and length in beats. Each chord lasts until the next one starts (1.5 + 1.0 = 2.5) and
    // the last ends with the bar at 4.0. compAccent needs one entry for each of these.
    const std::vector<std::pair<double, double>> comp{{0.0, 1.5}, {1.5, 1.0}, {2.5, 1.5}};
    const float compAccent[] = {1.0F, 0.7F, 0.85F};
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        for (std::size_t h = 0; h < comp.size(); ++h) {
            for (int note : bars[bar].voicing) {
                keys.notes.push_back(
                    {bar * 4.0 + comp[h].first, comp[h].second, note, compAccent[h]});
            }
        }
    }

    SongPart bass{BassInstrument(),
                  Bassline(bars, {{0.0, 0}, {1.5, 0}, {2.0, 7}, {3.0, 0}, {3.5, 12}}, 0.5)};
    // The first note of the bar rings a little longer.
    for (SongNote& n : bass.notes) {
        // Twice the beat counts half beats, eight to a bar, so only a downbeat leaves 0: beat 4
        // gives 8 and 0, beat 5.5 gives 11 and 3. One beat still ends before the next bass note at
        // 1.5.
        if (static_cast<int>(n.beat * 2) % 8 == 0) n.beats = 1.0;
    }

    song.parts = {lead, keys, bass};

    song.drumGain = 0.5F;
    for (int bar = 0; bar < 16; ++bar) {
        const double b = bar * 4.0;
        song.drums.push_back({b + 0.0, Drum::Kick, 1.0F});
        song.drums.push_back({b + 2.0, Drum::Kick, 0.85F});
        song.drums.push_back({b + 1.0, Drum::Snare, 0.45F});
        song.drums.push_back({b + 3.0, Drum::Snare, 0.45F});
        for (int e = 0; e < 8; ++e) {
            // Odd steps are the off-beats and are played louder than the steps on the beat.
            song.drums.push_back({b + e * 0.5, Drum::Hat, e % 2 == 1 ? 0.32F : 0.2F});
        }
        // Bars 3, 7, 11 and 15; the last one leads back to the start of the loop.
        if (bar % 4 == 3) {  // a small lift into the next phrase
            song.drums.push_back({b + 2.5, Drum::Kick, 0.6F});
            song.drums.push_back({b + 3.5, Drum::Snare, 0.25F});
            song.drums.push_back({b + 3.75, Drum::Snare, 0.32F});
        }
    }
    return song;
}

Song AdvanceMusicSong() {
    const Chord Em{40, {64, 67, 71}}, C{48, {60, 64, 67}}, G{43, {62, 67, 71}};
    const Chord D{50, {62, 66, 69}}, Bm{47, {62, 66, 71}};
    // As in the other tune, sixteen four-beat chords have to match song.beats and the drum loop.
    const std::vector<Chord> bars{Em, C, G, D, Em, C, G, D, C, D, Bm, Em, C, D, G, D};

    Song song;
    song.bpm = 120;
    song.beats = 64;
    song.seed = 120;

    SongPart lead{MalletInstrument(),
                  Line({{71, .5},  {76, .5}, {79, 1},  {78, .5}, {76, .5}, {71, 1},  // Em
                        {72, .5},  {76, .5}, {79, 1},  {81, 1},  {79, 1},            // C
                        {83, 1.5}, {81, .5}, {79, 1},  {74, 1},                      // G
                        {78, 1},   {76, .5}, {74, .5}, {69, 2},                      // D
                        {71, .5},  {76, .5}, {79, 1},  {83, .5}, {81, .5}, {79, 1},  // Em
                        {76, .5},  {79, .5}, {84, 1},  {83, .5}, {81, .5}, {79, 1},  // C
                        {86, 1.5}, {83, .5}, {79, 1},  {83, 1},                      // G
                        {81, 3},   {78, 1},                                          // D
                        {76, 1},   {79, .5}, {76, .5}, {72, 1},  {76, 1},            // C
                        {78, 1},   {81, .5}, {78, .5}, {74, 2},                      // D
                        {74, .5},  {78, .5}, {83, 1},  {81, .5}, {78, .5}, {74, 1},  // Bm
                        {76, 1.5}, {79, .5}, {83, 2},                                // Em
                        {84, 1},   {83, .5}, {81, .5}, {79, 1},  {76, 1},            // C
                        {74, .5},  {76, .5}, {78, 1},  {81, 1},  {78, 1},            // D
                        {79, 1.5}, {78, .5}, {79, 1},  {83, 1},                      // G
                        {81, 1},   {78, 1},  {74, 1},  {78, 1}},                     // D
                       song.beats),
                  0.75, 0.3F, 2};

    // Plucked eighth-note arpeggios over each chord.
    Instrument pluck;
    pluck.envelope = {0.003, 0.45, 0.0F, 0.05};
    pluck.partials = PluckPartials();
    pluck.gain = 0.18F;
    pluck.hold = 1.0;
    SongPart arps{pluck, {}};
    // Indexes into tones, where entry 3 is the lowest chord note an octave up. Em therefore plays
    // 64, 67, 71, 76, 71, 67, 71, 67.
    const int shape[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const std::vector<int>& v = bars[bar].voicing;
        const int tones[] = {v[0], v[1], v[2], v[0] + 12};
        for (int e = 0; e < 8; ++e) {
            // Each note lasts a full beat although the next starts half a beat later, so
            // neighbours ring into each other. At 120 BPM that is 0.5 s, enough for the 0.453 s of
            // attack and decay to finish.
            arps.notes.push_back(
                {bar * 4.0 + e * 0.5, 1.0, tones[shape[e]], e % 2 == 0 ? 1.0F : 0.75F});
        }
    }

    SongPart bass{
        BassInstrument(),
        Bassline(bars, {{0.0, 0}, {1.0, 12}, {1.5, 0}, {2.0, 7}, {3.0, 12}, {3.5, 7}}, 0.5)};

    song.parts = {lead, arps, bass};

    song.drumGain = 0.5F;
    for (int bar = 0; bar < 16; ++bar) {
        const double b = bar * 4.0;
        song.drums.push_back({b + 0.0, Drum::Kick, 1.0F});
        song.drums.push_back({b + 2.0, Drum::Kick, 0.8F});
        song.drums.push_back({b + 1.0, Drum::Snare, 0.4F});
        song.drums.push_back({b + 3.0, Drum::Snare, 0.4F});
        for (int s = 0; s < 16; ++s) {
            // Steps are sixteenths, so 2, 6, 10 and 14 put the hat on the off-beats 0.5, 1.5, 2.5
            // and 3.5, while the shaker plays on every step.
            if (s % 4 == 2) song.drums.push_back({b + s * 0.25, Drum::Hat, 0.3F});
            song.drums.push_back({b + s * 0.25, Drum::Shaker, s % 2 == 1 ? 0.22F : 0.12F});
        }
        if (bar % 8 == 7) song.drums.push_back({b + 3.5, Drum::Kick, 0.55F});
    }
    return song;
}

ClipBuffer BackgroundMusic() {
    return RenderSong(BackgroundMusicSong());
}

ClipBuffer AdvanceMusic() {
    return RenderSong(AdvanceMusicSong());
}

ClipBuffer ScoreCountLoop() {
    Instrument tick;
    // At 150 BPM a quarter beat is 0.1 s. Attack and decay end after 0.0765 s, so each tick is
    // silent before the next one starts, and eight ticks fill the two beats exactly.
    tick.envelope = {0.0015, 0.075, 0.0F, 0.01};
    tick.partials = {{1.0, 1.0F, 0.0}, {2.0, 0.2F, 30.0}, {3.0, 0.08F, 40.0}};
    tick.gain = 0.5F;
    tick.hold = 1.0;
    SongPart ticks{tick, {}};
    const int notes[] = {84, 88, 91, 96, 86, 89, 93, 98};  // C6 E6 G6 C7, then D6 F6 A6 D7
    for (int s = 0; s < 8; ++s) {
        ticks.notes.push_back({s * 0.25, 0.25, notes[s], s % 4 == 0 ? 1.0F : 0.75F});
    }
    Song song;
    song.bpm = 150;
    song.beats = 2;
    song.parts = {ticks};
    return RenderSong(song);
}

ClipBuffer AlertLoop() {
    Instrument beep;
    beep.envelope = {0.008, 0.05, 0.75F, 0.04};
    beep.partials = SquarishPartials();
    beep.gain = 0.5F;
    beep.hold = 1.0;
    // Fields are beat, length in beats, note and velocity. At 120 BPM a beep is held 0.16 s and is
    // silent after 0.20 s; the second starts at 0.25 s, and the rest of the one-second loop stays
    // quiet.
    SongPart beeps{beep, {{0.0, 0.32, 81, 1.0F}, {0.5, 0.32, 81, 1.0F}}};  // A5, twice a second
    Song song;
    song.bpm = 120;
    song.beats = 2;
    song.parts = {beeps};
    return RenderSong(song);
}

}  // namespace dl
