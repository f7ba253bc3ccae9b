#pragma once
// An audio device that plays nothing and records every play and stop; clips last their real length.

#include <map>
#include <string>
#include <vector>

#include "platform/services/audio_device.h"

namespace dl {

struct AudioRecord {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string source;  // the AudioSource's name
    std::string clip;    // the clip's name ("" for a stop of a source with no clip)
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    double time = 0.0;  // device time of the call, seconds
};

// Time moves only through Advance(): a clip plays for its duration divided by the pitch (pitch
// changes while playing are honoured), a looping clip until stopped. Used where no sound device
// exists, by the headless runtime and by tests.
class SilentAudioDevice : public AudioDevice {
public:
    int OpenVoice(const std::string& sourceName) override;
    void CloseVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPitch(int voice, float pitch) override;
    void SetLoop(int voice, bool loop) override;
    bool IsPlaying(int voice) const override;

    void Advance(double seconds);
    double Time() const { return time_; }

    const std::vector<AudioRecord>& Records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    float VoiceVolume(const std::string& sourceName) const;  // current volume, -1 if unknown

private:
    struct Voice {
        std::string source;
        AudioClip clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool playing = false;
        double position = 0.0;  // seconds into the clip
    };

    std::map<int, Voice> voices_;
    std::vector<AudioRecord> records_;
    int nextVoice_ = 1;
    double time_ = 0.0;
};

}  // namespace dl
