#pragma once
// Simple filters for shaping noise: one-pole low- and high-pass, applied in place.

#include <vector>

namespace dl {

// Low-pass whose cutoff moves exponentially from fromHz to toHz across the buffer.
// Two poles in a row, so noise bursts lose their hiss quickly.
void LowPass(std::vector<float>& samples, double fromHz, double toHz);
// High-pass (one pole) at a fixed cutoff.
void HighPass(std::vector<float>& samples, double cutoffHz);

}  // namespace dl
