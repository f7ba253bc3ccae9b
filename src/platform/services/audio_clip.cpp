#include "platform/services/audio_clip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/services/log.h"

namespace dl {

namespace {

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate)
    : data_(std::make_shared<const Data>(Data{std::move(name), std::move(samples), sampleRate})) {}

const std::string& AudioClip::Name() const {
    static const std::string empty;
    return data_ ? data_->name : empty;
}

const std::vector<int16_t>& AudioClip::Samples() const {
    static const std::vector<int16_t> empty;
    return data_ ? data_->samples : empty;
}

double AudioClip::Duration() const {
    if (!data_ || data_->sampleRate <= 0) return 0.0;
    return static_cast<double>(data_->samples.size()) / data_->sampleRate;
}

AudioClip AudioClip::FromRange(const AudioClip& source, size_t firstSample, size_t count,
                               std::string name) {
    const auto& samples = source.Samples();
    const size_t first = std::min(firstSample, samples.size());
    const size_t last = first + std::min(count, samples.size() - first);
    return AudioClip(std::move(name),
                     std::vector<int16_t>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                          samples.begin() + static_cast<std::ptrdiff_t>(last)),
                     source.SampleRate());
}

std::optional<AudioClip> AudioClip::LoadWav(const std::string& path) {
    auto fail = [&](const std::string& why) -> std::optional<AudioClip> {
        Log::Warning("Cannot load sound " + path + ": " + why);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const size_t available = bytes.size() - pos - 8;
        const size_t size =
            std::min<size_t>(U32(chunk + 4), available);  // a cut-off file keeps what it has
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (format == kFormatExtensible && size >= 40)
                format = U16(chunk + 8 + 24);  // sub-format GUID
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        pos += 8 + size + (size & 1);
    }
    if (format != kFormatPcm) return fail("only PCM samples are supported");
    if (channels < 1 || channels > 8) return fail("unsupported channel count");
    if (bits != 8 && bits != 16) return fail("only 8- and 16-bit samples are supported");
    if (rate < 1000 || rate > 384000) return fail("unsupported sample rate");
    if (!data) return fail("no sample data");

    const size_t frameBytes = channels * (bits / 8u);
    const size_t frames = dataSize / frameBytes;
    std::vector<int16_t> samples(frames);
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (size_t c = 0; c < channels; ++c) {
            const unsigned char* s = data + f * frameBytes + c * (bits / 8u);
            sum += bits == 16 ? static_cast<int16_t>(U16(s)) : (static_cast<int>(s[0]) - 128) * 256;
        }
        samples[f] = static_cast<int16_t>(sum / static_cast<int>(channels));
    }
    return AudioClip(std::filesystem::path(path).stem().string(), std::move(samples),
                     static_cast<int>(rate));
}

}  // namespace dl
