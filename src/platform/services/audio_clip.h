#pragma once
// A mono 16-bit PCM sound with name and sample rate, loaded from WAV or Ogg Vorbis or cut from
// another clip.

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dl {

// A cheap handle: copies share the same immutable samples. An empty clip (default) plays nothing.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate);

    // PCM WAV, 16-bit (8-bit is widened), mono or stereo (averaged to mono); nullopt and a
    // warning line for a missing or malformed file. The name is the file name without folder.
    static std::optional<AudioClip> LoadWav(const std::string& path);
    // Ogg Vorbis (channels averaged to mono). Only the headers and the last page are read here,
    // so length and rate are known at once; the samples are decoded when first asked for (from
    // the file again, unless it is small: gone or changed by then, the clip plays silence).
    // nullopt and a warning for a missing or bad file.
    static std::optional<AudioClip> LoadOgg(const std::string& path);
    // As above, but where there is no file at path, only missing is set (no warning), so the
    // caller may look for another.
    static std::optional<AudioClip> LoadOgg(const std::string& path, bool& missing);
    // Samples [firstSample, firstSample + count) of source, clamped to its length.
    static AudioClip FromRange(const AudioClip& source, size_t firstSample, size_t count,
                               std::string name);

    bool Empty() const { return SampleCount() == 0; }
    const std::string& Name() const;
    const std::vector<int16_t>& Samples() const;
    int SampleRate() const { return data_ ? data_->sampleRate : 0; }
    size_t SampleCount() const { return data_ ? data_->sampleCount : 0; }
    double Duration() const;  // seconds at pitch 1

    // Identity of the shared samples; devices key their buffers on it.
    const void* Key() const { return data_.get(); }
    std::weak_ptr<const void> Watch() const { return data_; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

private:
    struct Data {
        std::string name;
        std::vector<int16_t> samples;
        int sampleRate = 0;
        size_t sampleCount = 0;
        std::shared_future<std::vector<int16_t>> decoded;  // when valid: the samples, later
    };
    static std::optional<AudioClip> LoadOggFile(const std::string& path, bool* missing);

    std::shared_ptr<const Data> data_;
};

}  // namespace dl
