/*
 * Turns note numbers into frequencies and phases into waveform values. The waveforms keep no phase
 * of their own; the caller advances it and may pass whole cycles, since only the fraction counts.
 */
#include "sound_generator/oscillators.h"

#include <array>
#include <cmath>
#include <numbers>

namespace dl {

namespace {

constexpr int kTableSize = 4096;

// Built once, on first use. The extra last entry lets SineWave read index + 1 from the final slot,
// 4095.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        }
        return t;
    }();
    return table;
}

// Using floor also wraps negative phases upwards: -0.25 becomes 0.75.
double Fraction(double phase) {
    return phase - std::floor(phase);
}

}  // namespace

double NoteFrequency(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

double DetuneCents(double frequency, double cents) {
    return frequency * std::pow(2.0, cents / 1200.0);
}

float SineWave(double phase) {
    const double position = Fraction(phase) * kTableSize;
    const int index = static_cast<int>(position);
    const float blend = static_cast<float>(position - index);
    const auto& table = SineTable();
    return table[index] + (table[index + 1] - table[index]) * blend;
}

float TriangleWave(double phase) {
    const double p = Fraction(phase);
    // Starts at -1, crosses zero at a quarter cycle and peaks at half, unlike the sine, which
    // starts at zero.
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

}  // namespace dl
