/*
 * Builds a WAV file in memory and stores byte vectors on disk. The small Put helpers append to one
 * growing vector, so the order of the calls is the file layout. Encoding and writing are
 * independent: the encoder touches no file, and the writer accepts arbitrary bytes.
 */
#include "sound_generator/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace dl {

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so the bytes come out little-endian as RIFF needs: 0x12345678 is stored as 78 56
// 34 12.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. Two
    // samples give 40.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);  // chunk size
    PutU16(out, 1);   // PCM
    PutU16(out, 1);   // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    PutU16(out, 2);                                           // bytes per frame
    PutU16(out, 16);                                          // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples) {
        // Clamping must come first, or a loud sample would wrap round in the 16-bit cast. Scaling
        // by 32767 keeps both signs symmetric, so -1.0 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0F, 1.0F) * 32767.0F);
        PutU16(out, static_cast<std::uint32_t>(
                        static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            file.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    // The inner scope has closed the stream by now, so buffered bytes are flushed before the file
    // takes its final name.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace dl
