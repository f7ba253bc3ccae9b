#pragma once
// Oscillator building blocks: equal-tempered pitch and waveforms read by phase (in cycles).

namespace dl {

// Frequency of a MIDI note number in equal temperament, A4 (69) = 440 Hz.
double NoteFrequency(int midiNote);
// Frequency of a note moved by a number of cents.
double DetuneCents(double frequency, double cents);

// Sine of a phase in cycles, from a table (fast, accurate far below one 16-bit step).
float SineWave(double phase);
// Triangle of a phase in cycles, peak 1. Only for low notes: it is not band-limited.
float TriangleWave(double phase);

}  // namespace dl
