/*
 * Renders a song into one clip of exactly its length in beats. Each part is rendered and echoed on
 * a track of its own and then summed into the output; the drums follow, straight into the output
 * and without echo. The tempo is converted to samples once, and all note and drum times derive
 * from that.
 */
#include "sound_generator/song.h"

#include <cmath>
#include <stdexcept>

#include "sound_generator/mixer.h"
#include "sound_generator/noise_source.h"
#include "sound_generator/oscillators.h"
#include "sound_generator/percussion.h"

namespace dl {

long SamplesPerBeat(int bpm) {
    const long perMinute = 60L * kSampleRate;
    // A fractional beat would make the loop length drift from the note times. Testing for zero
    // first also keeps the remainder from dividing by zero.
    if (bpm <= 0 || perMinute % bpm != 0) {
        throw std::invalid_argument("tempo does not give a whole number of samples per beat");
    }
    return perMinute / bpm;
}

namespace {

void RenderPart(ClipBuffer& out, const SongPart& part, long samplesPerBeat) {
    const double secondsPerBeat = static_cast<double>(samplesPerBeat) / kSampleRate;
    // A separate track, so that the echo repeats this part alone and not the parts already in the
    // output.
    ClipBuffer track(out.size(), true);
    const Instrument& in = part.instrument;
    for (const SongNote& note : part.notes) {
        ToneSpec tone;
        tone.frequency = NoteFrequency(note.midi);
        // The sounding time is the written length cut by hold: half a beat at 120 BPM with hold
        // 0.85 gives 0.2125 s. The release comes on top of that.
        tone.gate = note.beats * secondsPerBeat * in.hold;
        tone.envelope = in.envelope;
        tone.partials = in.partials;
        tone.gain = in.gain * note.velocity;
        tone.vibratoHz = in.vibratoHz;
        tone.vibratoCents = in.vibratoCents;
        tone.vibratoDelay = in.vibratoDelay;
        RenderTone(track, note.beat * secondsPerBeat, tone);
    }
    if (part.echoRepeats > 0) {
        AddEcho(track, std::lround(part.echoBeats * static_cast<double>(samplesPerBeat)),
                part.echoFeedback, part.echoRepeats);
    }
    MixInto(out, track.samples(), 0, 1.0F);
}

}  // namespace

ClipBuffer RenderSong(const Song& song) {
    const long samplesPerBeat = SamplesPerBeat(song.bpm);
    const double secondsPerBeat = static_cast<double>(samplesPerBeat) / kSampleRate;
    ClipBuffer out(static_cast<std::size_t>(samplesPerBeat * song.beats), true);
    for (const SongPart& part : song.parts) RenderPart(out, part, samplesPerBeat);

    // One generator serves all drums in list order, so adding or moving a snare, hat or shaker
    // changes the noise of the hits after it.
    NoiseSource noise(song.seed);
    for (const DrumHit& hit : song.drums) {
        const double at = hit.beat * secondsPerBeat;
        const float gain = hit.velocity * song.drumGain;
        switch (hit.drum) {
            case Drum::Kick:
                RenderKick(out, at, gain);
                break;
            case Drum::Snare:
                RenderSnare(out, at, gain, noise);
                break;
            case Drum::Hat:
                RenderHat(out, at, gain, noise);
                break;
            case Drum::Shaker:
                RenderShaker(out, at, gain, noise);
                break;
        }
    }
    return out;
}

}  // namespace dl
