/*
 * Numbers each device from a counter that starts at 1 and tracks the current one without owning
 * it, falling back to a single silent device.
 */
#include "platform/services/audio_device.h"

#include "platform/services/silent_audio_device.h"

namespace dl {

namespace {
uint64_t nextSerial = 1;
AudioDevice* current = nullptr;
}  // namespace

AudioDevice::AudioDevice() : serial_(nextSerial++) {}

AudioDevice::~AudioDevice() {
    if (current == this) current = nullptr;
}

AudioDevice& AudioDevice::Current() {
    static SilentAudioDevice silent;
    return current ? *current : silent;
}

void AudioDevice::SetCurrent(AudioDevice* device) {
    current = device;
}

}  // namespace dl
