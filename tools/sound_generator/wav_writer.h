#pragma once
// Writes mono 16-bit PCM WAV files.

#include <cstdint>
#include <string>
#include <vector>

namespace dl {

// The whole file: RIFF header, "fmt " chunk and "data" chunk. Samples are clamped to +-1
// and rounded to the nearest 16-bit step.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate);
// Writes bytes to a file; false (and nothing half-written left behind) on failure.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace dl
