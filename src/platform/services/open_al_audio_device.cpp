#include "platform/services/open_al_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/services/log.h"
#include "platform/services/silent_audio_device.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect
#endif

namespace dl {

namespace {
ALCdevice* AsDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* AsContext(void* p) {
    return static_cast<ALCcontext*>(p);
}
}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const std::string& deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        Log::Warning("No sound device" + (deviceName.empty() ? "" : " \"" + deviceName + "\"") +
                     " could be opened; playing without sound");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("The sound device has no usable context; playing without sound");
        return nullptr;
    }
    Log::Debug(std::string("Sound device: ") + alcGetString(device, ALC_DEVICE_SPECIFIER));
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context));
}

std::unique_ptr<AudioDevice> OpenAlAudioDevice::OpenOrSilent(const std::string& deviceName) {
    if (auto device = Open(deviceName)) return device;
    return std::make_unique<SilentAudioDevice>();
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context)
    : device_(device), context_(context) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    alcMakeContextCurrent(AsContext(context_));
    for (const auto& [voice, source] : voices_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (const auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
    alcCloseDevice(AsDevice(device_));
}

int OpenAlAudioDevice::OpenVoice(const std::string& sourceName) {
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("No sound voice left for " + sourceName);
        return -1;
    }
    const int voice = nextVoice_++;
    voices_[voice] = source;
    return voice;
}

void OpenAlAudioDevice::CloseVoice(int voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    voices_.erase(it);
}

unsigned OpenAlAudioDevice::SourceOf(int voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second;
}

unsigned OpenAlAudioDevice::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.Key());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) {  // the address belonged to a clip that is gone
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const auto& samples = clip.Samples();
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("Sound clip " + clip.Name() + " cannot be loaded into the sound device");
        return 0;
    }
    buffers_[clip.Key()] = {clip.Watch(), buffer};
    return buffer;
}

void OpenAlAudioDevice::Play(int voice, const AudioClip& clip, float volume, float pitch,
                             bool loop) {
    const ALuint source = SourceOf(voice);
    if (!source) return;
    alSourceStop(source);
    const ALuint buffer = clip.Empty() ? 0 : BufferFor(clip);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) return;
    alSourcef(source, AL_GAIN, volume);
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void OpenAlAudioDevice::Stop(int voice) {
    if (const ALuint source = SourceOf(voice)) alSourceStop(source);
}

void OpenAlAudioDevice::SetVolume(int voice, float volume) {
    if (const ALuint source = SourceOf(voice)) alSourcef(source, AL_GAIN, volume);
}

void OpenAlAudioDevice::SetPitch(int voice, float pitch) {
    if (const ALuint source = SourceOf(voice)) alSourcef(source, AL_PITCH, pitch);
}

void OpenAlAudioDevice::SetLoop(int voice, bool loop) {
    if (const ALuint source = SourceOf(voice))
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudioDevice::IsPlaying(int voice) const {
    const ALuint source = SourceOf(voice);
    if (!source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioDevice::Poll() {
    // Free the buffers of clips nobody holds any more, once no voice still plays them.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool inUse = false;
        if (it->second.clip.expired()) {
            for (const auto& [voice, source] : voices_) {
                ALint attached = 0;
                alGetSourcei(source, AL_BUFFER, &attached);
                if (static_cast<ALuint>(attached) == it->second.id) {
                    ALint state = AL_STOPPED;
                    alGetSourcei(source, AL_SOURCE_STATE, &state);
                    if (state == AL_PLAYING)
                        inUse = true;
                    else
                        alSourcei(source, AL_BUFFER, 0);
                }
            }
        }
        if (it->second.clip.expired() && !inUse) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    ALCint connected = ALC_TRUE;
    if (alcIsExtensionPresent(AsDevice(device_), "ALC_EXT_disconnect"))
        alcGetIntegerv(AsDevice(device_), ALC_CONNECTED, 1, &connected);
    if (!connected && !reportedDisconnect_) {
        reportedDisconnect_ = true;
        Log::Warning("The sound device was disconnected; playing without sound");
    }
}

}  // namespace dl
