/*
 * Plays clips through OpenAL, with one source per open voice and one buffer per clip that several
 * voices can share. Open loads the library, opens a device and makes a context current; the al
 * calls afterwards rely on that context. Play looks up the voice's source, takes the clip's buffer
 * from the cache or uploads it, and starts the source, while the setters change the source
 * directly. Poll needs calling from time to time, since it frees the buffers of clips that have
 * gone and reports a lost device.
 */
#include "platform/services/open_al_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/services/log.h"
#include "platform/services/shared_library.h"
#include "platform/services/silent_audio_device.h"

#ifndef ALC_CONNECTED
// The token belongs to an extension, so the two core headers included above need not define it.
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect
#endif

namespace dl {

namespace {

// OpenAL Soft's calls. The library is loaded when the device is opened, not at start-up; where
// it cannot be loaded the game plays without sound, as without a sound card.
struct OpenAlApi {
    std::string error;  // empty when every function was found
    // decltype takes each pointer's type from the header's declaration without using the function
    // itself, so no link to OpenAL is needed.
    decltype(&::alBufferData) alBufferData = nullptr;
    decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
    decltype(&::alDeleteSources) alDeleteSources = nullptr;
    decltype(&::alGenBuffers) alGenBuffers = nullptr;
    decltype(&::alGenSources) alGenSources = nullptr;
    decltype(&::alGetError) alGetError = nullptr;
    decltype(&::alGetSourcei) alGetSourcei = nullptr;
    decltype(&::alSourcePlay) alSourcePlay = nullptr;
    decltype(&::alSourceStop) alSourceStop = nullptr;
    decltype(&::alSourcef) alSourcef = nullptr;
    decltype(&::alSourcei) alSourcei = nullptr;
    decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
    decltype(&::alcCreateContext) alcCreateContext = nullptr;
    decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
    decltype(&::alcGetIntegerv) alcGetIntegerv = nullptr;
    decltype(&::alcGetString) alcGetString = nullptr;
    decltype(&::alcIsExtensionPresent) alcIsExtensionPresent = nullptr;
    decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
    decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
};

// Loads the library on the first call and keeps the result, a failure included, so later calls
// don't try again. Check error before using a pointer from the table.
const OpenAlApi& Al() {
    static const OpenAlApi api = [] {
        static SharedLibrary library({"libopenal.so.1"});
        OpenAlApi a;
        // The chain stops at the first function that is missing, and the pointers after it stay
        // null.
        const bool found = library.Find(a.alBufferData, "alBufferData") &&
                           library.Find(a.alDeleteBuffers, "alDeleteBuffers") &&
                           library.Find(a.alDeleteSources, "alDeleteSources") &&
                           library.Find(a.alGenBuffers, "alGenBuffers") &&
                           library.Find(a.alGenSources, "alGenSources") &&
                           library.Find(a.alGetError, "alGetError") &&
                           library.Find(a.alGetSourcei, "alGetSourcei") &&
                           library.Find(a.alSourcePlay, "alSourcePlay") &&
                           library.Find(a.alSourceStop, "alSourceStop") &&
                           library.Find(a.alSourcef, "alSourcef") &&
                           library.Find(a.alSourcei, "alSourcei") &&
                           library.Find(a.alcCloseDevice, "alcCloseDevice") &&
                           library.Find(a.alcCreateContext, "alcCreateContext") &&
                           library.Find(a.alcDestroyContext, "alcDestroyContext") &&
                           library.Find(a.alcGetIntegerv, "alcGetIntegerv") &&
                           library.Find(a.alcGetString, "alcGetString") &&
                           library.Find(a.alcIsExtensionPresent, "alcIsExtensionPresent") &&
                           library.Find(a.alcMakeContextCurrent, "alcMakeContextCurrent") &&
                           library.Find(a.alcOpenDevice, "alcOpenDevice");
        if (!found) a.error = "OpenAL could not be loaded (" + library.Error() + ")";
        return a;
    }();
    return api;
}

}  // namespace

namespace {
// The class holds its handles as void*; these two casts give them their OpenAL types back at each
// use.
ALCdevice* AsDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* AsContext(void* p) {
    return static_cast<ALCcontext*>(p);
}
}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const std::string& deviceName) {
    if (!Al().error.empty()) {
        Log::Warning("No sound: " + Al().error + "; playing without sound");
        return nullptr;
    }
    // A null name asks OpenAL for the default device, so an empty string must not be passed on as
    // a name.
    ALCdevice* device = Al().alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        Log::Warning("No sound device" + (deviceName.empty() ? "" : " \"" + deviceName + "\"") +
                     " could be opened; playing without sound");
        return nullptr;
    }
    ALCcontext* context = Al().alcCreateContext(device, nullptr);
    // Either step can fail. A context that was created but could not be made current is destroyed
    // before the device, because OpenAL does not close a device that still has contexts.
    if (!context || Al().alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) Al().alcDestroyContext(context);
        Al().alcCloseDevice(device);
        Log::Warning("The sound device has no usable context; playing without sound");
        return nullptr;
    }
    Log::Debug(std::string("Sound device: ") + Al().alcGetString(device, ALC_DEVICE_SPECIFIER));
    // The constructor is private, where std::make_unique cannot reach it, so new is called here.
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context));
}

std::unique_ptr<AudioDevice> OpenAlAudioDevice::OpenOrSilent(const std::string& deviceName) {
    if (auto device = Open(deviceName)) return device;
    return std::make_unique<SilentAudioDevice>();
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context)
    : device_(device), context_(context) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // The al calls below act on the current context, so this device's own must be current first.
    // Sources go before buffers, since a buffer still attached to a source cannot be deleted, and
    // the context is released before it is destroyed.
    Al().alcMakeContextCurrent(AsContext(context_));
    for (const auto& [voice, source] : voices_) {
        Al().alSourceStop(source);
        Al().alDeleteSources(1, &source);
    }
    for (const auto& [key, buffer] : buffers_) Al().alDeleteBuffers(1, &buffer.id);
    Al().alcMakeContextCurrent(nullptr);
    Al().alcDestroyContext(AsContext(context_));
    Al().alcCloseDevice(AsDevice(device_));
}

int OpenAlAudioDevice::OpenVoice(const std::string& sourceName) {
    ALuint source = 0;
    // Reading the error also clears it, so one left by an earlier call is not taken for a failure
    // of alGenSources.
    Al().alGetError();
    Al().alGenSources(1, &source);
    if (Al().alGetError() != AL_NO_ERROR) {
        Log::Warning("No sound voice left for " + sourceName);
        return -1;
    }
    // Numbers count up from 1 and a closed one is not handed out again, so a stale number, or the
    // -1 above, finds no source later.
    const int voice = nextVoice_++;
    voices_[voice] = source;
    return voice;
}

void OpenAlAudioDevice::CloseVoice(int voice) {
    const auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Al().alSourceStop(it->second);
    Al().alDeleteSources(1, &it->second);
    voices_.erase(it);
}

// The callers take 0 as "no source" and leave OpenAL alone, which makes calls on a closed or
// unknown voice harmless no-ops.
unsigned OpenAlAudioDevice::SourceOf(int voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second;
}

// Returns the clip's cached buffer or uploads its samples into a new one; 0 means the upload
// failed. The cache key is an address that a later clip may get again, so a hit counts only while
// the watched clip is alive.
unsigned OpenAlAudioDevice::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.Key());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) {  // the address belonged to a clip that is gone
        Al().alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    // Clears older errors, so that the one check after the upload covers both alGenBuffers and
    // alBufferData.
    Al().alGetError();
    Al().alGenBuffers(1, &buffer);
    const auto& samples = clip.Samples();
    // The size is in bytes, not samples: 22050 samples of 16 bits make 44100.
    Al().alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                      static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.SampleRate());
    if (Al().alGetError() != AL_NO_ERROR) {
        // If alGenBuffers itself failed, buffer is still 0, which OpenAL accepts here and ignores.
        // Nothing is cached, so the next Play of this clip tries the upload again.
        Al().alDeleteBuffers(1, &buffer);
        Log::Warning("Sound clip " + clip.Name() + " cannot be loaded into the sound device");
        return 0;
    }
    // The entry only watches the clip and does not keep it alive; Poll relies on that to see when
    // the buffer can go.
    buffers_[clip.Key()] = {clip.Watch(), buffer};
    return buffer;
}

void OpenAlAudioDevice::Play(int voice, const AudioClip& clip, float volume, float pitch,
                             bool loop) {
    const ALuint source = SourceOf(voice);
    if (!source) return;
    // OpenAL refuses to change the buffer of a source that is playing, so the stop must come
    // first.
    Al().alSourceStop(source);
    const ALuint buffer = clip.Empty() ? 0 : BufferFor(clip);
    // For an empty clip or a failed upload this attaches 0, which takes the previous clip off the
    // voice and leaves it silent.
    Al().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) return;
    Al().alSourcef(source, AL_GAIN, volume);
    Al().alSourcef(source, AL_PITCH, pitch);
    Al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Al().alSourcePlay(source);
}

void OpenAlAudioDevice::Stop(int voice) {
    if (const ALuint source = SourceOf(voice)) Al().alSourceStop(source);
}

void OpenAlAudioDevice::SetVolume(int voice, float volume) {
    if (const ALuint source = SourceOf(voice)) Al().alSourcef(source, AL_GAIN, volume);
}

void OpenAlAudioDevice::SetPitch(int voice, float pitch) {
    if (const ALuint source = SourceOf(voice)) Al().alSourcef(source, AL_PITCH, pitch);
}

void OpenAlAudioDevice::SetLoop(int voice, bool loop) {
    if (const ALuint source = SourceOf(voice))
        Al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudioDevice::IsPlaying(int voice) const {
    const ALuint source = SourceOf(voice);
    if (!source) return false;
    // Only AL_PLAYING counts, so a voice that ran to its end, was stopped or never started gives
    // false. The initial value gives the same answer if the query writes nothing.
    ALint state = AL_STOPPED;
    Al().alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioDevice::Poll() {
    // Free the buffers of clips nobody holds any more, once no voice still plays them.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool inUse = false;
        // Sources are queried only for clips that are gone, so live clips cost no OpenAL calls
        // here.
        if (it->second.clip.expired()) {
            for (const auto& [voice, source] : voices_) {
                ALint attached = 0;
                Al().alGetSourcei(source, AL_BUFFER, &attached);
                if (static_cast<ALuint>(attached) == it->second.id) {
                    ALint state = AL_STOPPED;
                    Al().alGetSourcei(source, AL_SOURCE_STATE, &state);
                    // A source keeps its buffer attached after it stops, and that would block the
                    // deletion, so it is detached here. One that is still playing keeps the buffer
                    // until a later Poll finds it finished.
                    if (state == AL_PLAYING)
                        inUse = true;
                    else
                        Al().alSourcei(source, AL_BUFFER, 0);
                }
            }
        }
        if (it->second.clip.expired() && !inUse) {
            Al().alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    // Starts as connected, so a device without the extension is not reported as lost.
    ALCint connected = ALC_TRUE;
    if (Al().alcIsExtensionPresent(AsDevice(device_), "ALC_EXT_disconnect"))
        Al().alcGetIntegerv(AsDevice(device_), ALC_CONNECTED, 1, &connected);
    // The flag limits the warning to one line per device object, however often Poll runs.
    if (!connected && !reportedDisconnect_) {
        reportedDisconnect_ = true;
        Log::Warning("The sound device was disconnected; playing without sound");
    }
}

}  // namespace dl
