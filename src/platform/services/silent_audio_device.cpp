/*
 * Simulates playback without sound: voices hold a clip, its settings and a position, and Advance
 * is what moves them on. Play and Stop also append a record stamped with the device time, while
 * volume, pitch and loop changes only alter the voice.
 */
#include "platform/services/silent_audio_device.h"

#include <cmath>

namespace dl {

int SilentAudioDevice::OpenVoice(const std::string& sourceName) {
    const int voice = nextVoice_++;
    voices_[voice].source = sourceName;
    return voice;
}

void SilentAudioDevice::CloseVoice(int voice) {
    voices_.erase(voice);
}

void SilentAudioDevice::Play(int voice, const AudioClip& clip, float volume, float pitch,
                             bool loop) {
    const auto it = voices_.find(voice);
    // An unknown voice leaves no record either.
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.clip = clip;
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.position = 0.0;
    // An empty clip is recorded as played, but the voice doesn't count as playing.
    v.playing = !clip.Empty();
    records_.push_back(
        {AudioRecord::Kind::Play, v.source, clip.Name(), volume, pitch, loop, time_});
}

void SilentAudioDevice::Stop(int voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.playing = false;
    records_.push_back(
        {AudioRecord::Kind::Stop, v.source, v.clip.Name(), v.volume, v.pitch, v.loop, time_});
}

void SilentAudioDevice::SetVolume(int voice, float volume) {
    if (const auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentAudioDevice::SetPitch(int voice, float pitch) {
    if (const auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = pitch;
}

void SilentAudioDevice::SetLoop(int voice, bool loop) {
    if (const auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

bool SilentAudioDevice::IsPlaying(int voice) const {
    const auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

void SilentAudioDevice::Advance(double seconds) {
    if (seconds <= 0.0) return;
    time_ += seconds;
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        // At pitch 2, half a second of device time moves the clip on by one second.
        v.position += seconds * v.pitch;
        const double duration = v.clip.Duration();
        if (v.position < duration) continue;
        // Keeps the overrun: a 2-second clip at 4.5 goes on from 0.5. The duration test keeps fmod
        // from dividing by zero.
        if (v.loop && duration > 0.0)
            v.position = std::fmod(v.position, duration);
        else
            v.playing = false;
    }
}

float SilentAudioDevice::VoiceVolume(const std::string& sourceName) const {
    // When several voices share a name, the lowest voice number answers.
    for (const auto& [id, v] : voices_)
        if (v.source == sourceName) return v.volume;
    return -1.0f;
}

}  // namespace dl
