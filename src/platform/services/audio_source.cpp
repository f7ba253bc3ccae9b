/*
 * Forwards playback to a voice on the current audio device, which Play and Stop open on demand.
 * The setters store their value even without a voice. Play later hands the stored values over.
 */
#include "platform/services/audio_source.h"

#include <algorithm>

#include "platform/services/audio_device.h"

namespace dl {

AudioSource::AudioSource(std::string name) : name_(std::move(name)) {}

AudioSource::~AudioSource() {
    if (OnCurrentDevice()) device_->CloseVoice(voice_);
}

bool AudioSource::OnCurrentDevice() const {
    const AudioDevice& now = AudioDevice::Current();
    // The serial is compared as well because a new device can sit at a destroyed one's address.
    // Nothing is read through device_ before both match.
    return device_ == &now && deviceSerial_ == now.Serial() && voice_ >= 0;
}

AudioDevice* AudioSource::Device() {
    if (!OnCurrentDevice()) {
        device_ = &AudioDevice::Current();
        deviceSerial_ = device_->Serial();
        voice_ = device_->OpenVoice(name_);
    }
    return device_;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (OnCurrentDevice()) device_->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::max(pitch, 0.0f);
    if (OnCurrentDevice()) device_->SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (OnCurrentDevice()) device_->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (clip_.Empty()) {
        device->Stop(voice_);
        return;
    }
    device->Play(voice_, clip_, volume_, pitch_, loop_);
}

void AudioSource::Stop() {
    Device()->Stop(voice_);
}

bool AudioSource::IsPlaying() const {
    // A source without a voice on the current device counts as not playing.
    return OnCurrentDevice() && device_->IsPlaying(voice_);
}

}  // namespace dl
