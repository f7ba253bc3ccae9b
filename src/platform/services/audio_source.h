#pragma once
// One sound output channel: plays one clip at a time with its volume, pitch and loop flag.

#include <cstdint>
#include <string>

#include "platform/services/audio_clip.h"

namespace dl {

class AudioDevice;

// Works through AudioDevice::Current(); when the current device changes, the source opens a
// voice on the new one at its next call (the old device is never touched again).
class AudioSource {
public:
    explicit AudioSource(std::string name = "");
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::string& Name() const { return name_; }

    void SetClip(const AudioClip& clip) { clip_ = clip; }  // takes effect at the next Play()
    const AudioClip& Clip() const { return clip_; }
    void SetVolume(float volume);  // clamped to [0, 1]; changes a playing sound at once
    float Volume() const { return volume_; }
    void SetPitch(float pitch);  // clamped to >= 0; 1 is the clip's own speed
    float Pitch() const { return pitch_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }

    // Plays the clip from the start, cutting off what this source played. No clip: stops.
    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    AudioDevice* Device();  // the current device, with a voice opened on it
    bool OnCurrentDevice() const;

    std::string name_;
    AudioClip clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    AudioDevice* device_ = nullptr;
    uint64_t deviceSerial_ = 0;
    int voice_ = -1;
};

}  // namespace dl
