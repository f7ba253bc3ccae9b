#pragma once
// The audio device that plays through OpenAL Soft: one OpenAL source per voice, buffers per clip.

#include <map>
#include <memory>
#include <string>

#include "platform/services/audio_device.h"

namespace dl {

// Only the runtime creates it; game code sees AudioDevice. OpenAL types stay out of this header.
class OpenAlAudioDevice : public AudioDevice {
public:
    // Opens the named output device ("" = the system default). nullptr and a warning line when
    // no device or context can be had.
    static std::unique_ptr<OpenAlAudioDevice> Open(const std::string& deviceName = "");
    // Open(), or a SilentAudioDevice when that fails: the game then runs without sound.
    static std::unique_ptr<AudioDevice> OpenOrSilent(const std::string& deviceName = "");

    ~OpenAlAudioDevice() override;

    int OpenVoice(const std::string& sourceName) override;
    void CloseVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) const override;
    void Poll() override;

private:
    struct Buffer {
        std::weak_ptr<const void> clip;
        unsigned id = 0;
    };

    OpenAlAudioDevice(void* device, void* context);
    unsigned BufferFor(const AudioClip& clip);
    unsigned SourceOf(int voice) const;  // 0 for an unknown voice

    void* device_;                    // ALCdevice*
    void* context_;                   // ALCcontext*
    std::map<int, unsigned> voices_;  // voice -> OpenAL source
    std::map<const void*, Buffer> buffers_;
    int nextVoice_ = 1;
    bool reportedDisconnect_ = false;
};

}  // namespace dl
