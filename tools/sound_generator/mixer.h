#pragma once
// A tiny mixer: sums buffers, measures them and gets a finished clip ready to be written.

#include <vector>

#include "sound_generator/clip_buffer.h"

namespace dl {

// Adds `source` times `gain` into `out`, starting at the given sample (wraps on loops).
void MixInto(ClipBuffer& out, const std::vector<float>& source, long startSample, float gain);
// Adds delayed, quieter copies of the buffer to itself: a light echo. Wraps on loops.
void AddEcho(ClipBuffer& buffer, long delaySamples, float feedback, int repeats);

float PeakOf(const std::vector<float>& samples);
float RmsOf(const std::vector<float>& samples);
float MeanOf(const std::vector<float>& samples);
double ToDecibels(double amplitude);

// One-shots: removes DC with a gentle high-pass and fades the last milliseconds to silence.
void FinishOneShot(ClipBuffer& clip);
// Loops: removes DC by subtracting the mean, which keeps the seam exactly as smooth as before.
void FinishLoop(ClipBuffer& clip);
// Scales the whole clip so its highest sample sits at the given level in dBFS.
void ScaleToPeak(ClipBuffer& clip, double peakDb);

}  // namespace dl
