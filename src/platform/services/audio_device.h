#pragma once
// The sound output behind AudioSource: voices that play one clip with volume, pitch and loop.

#include <cstdint>
#include <string>

#include "platform/services/audio_clip.h"

namespace dl {

// Voices are small integer handles owned by one AudioSource each. Every call happens on the main
// thread. Volume is clamped to [0, 1] and pitch to >= 0 by the callers' AudioSource.
class AudioDevice {
public:
    AudioDevice();
    virtual ~AudioDevice();  // a destroyed current device stops being current
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual int OpenVoice(const std::string& sourceName) = 0;
    virtual void CloseVoice(int voice) = 0;
    // Plays clip from its start, cutting off whatever the voice played.
    virtual void Play(int voice, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;  // applies to a playing clip at once
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Once per frame: frees buffers of clips that are gone, notices a lost device.
    virtual void Poll() {}

    // A number no other device in this process had; AudioSource uses it to notice a new device.
    uint64_t Serial() const { return serial_; }

    // Class-wide device; a SilentAudioDevice until the runtime sets one.
    static AudioDevice& Current();
    static void SetCurrent(AudioDevice* device);  // nullptr restores the silent default

private:
    uint64_t serial_;
};

}  // namespace dl
