/*
 * Plays the advance mode's effects and music and keeps them in step with the main game's switches.
 * Creation builds the clip table and reads the stored volume; the start then applies it and joins
 * the main sound and music events. An effect goes from its kind to a clip and then to a free
 * voice, while music has a single source. Sound and music share soundVolume, so setting either one
 * changes the value the button pictures are chosen by.
 */
#include "advance_mode/drag_and_merge_audio_manager.h"

#include "feedback/audio_manager.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"

namespace dl {

void DragAndMergeAudioManager::OnCreate() {
    // The first entry of a kind wins: emplace ignores a later one with the same type.
    for (const AudioStruct& entry : listAudioStruct) audioDic.emplace(entry.type, entry.clip);
    soundVolume = KeyValueStore::Current().GetFloat(kSoundVolumeKey, 1);
}

void DragAndMergeAudioManager::OnStart() {
    // One sound-effects switch for both games: the advance effects follow the main one.
    auto followSound = [this] {
        const float volume = AudioManager::ableToPlay() ? 1.f : 0.f;
        SetSoundStatus(volume);
        KeyValueStore& store = KeyValueStore::Current();
        store.SetFloat(kSoundVolumeKey, volume);
        store.Flush();
    };
    // The stored volume counts only while the main game allows sound; otherwise the source starts
    // at 0.
    if (AS_SOUND) AS_SOUND->SetVolume(AudioManager::ableToPlay() ? soundVolume : 0.f);
    soundStage_ = AudioManager::OnSoundStageChange.Join(followSound);
    musicStage_ = AudioManager::OnMusicStageChange.Join([this] {
        // Without this test, switching the music on in the main game would start this track while
        // the advance screen is closed.
        if (!AS_MUSIC || !musicWanted_) return;
        if (AudioManager::musicOn()) {
            AS_MUSIC->Play();
        } else {
            AS_MUSIC->Stop();
        }
    });
}

AudioClip DragAndMergeAudioManager::GetAudioClip(AudioClipType type) const {
    auto it = audioDic.find(type);
    if (it == audioDic.end()) {
        Log::Error("advance mode: no sound clip of kind " + std::to_string(static_cast<int>(type)));
        return {};
    }
    return it->second;
}

void DragAndMergeAudioManager::PlayOnEffects(const AudioClip& clip) {
    if (!AS_SOUND || clip.Empty()) return;
    // The main voice is the first choice and also the fallback: when all four are busy it is still
    // the one picked, and the new clip takes the place of the one it was playing.
    AudioSource* voice = AS_SOUND.get();
    if (voice->IsPlaying()) {
        // Spares are made at the first overlap. The count starts at 1 because AS_SOUND is itself
        // one of the kEffectVoices, which leaves three to create.
        if (spareVoices_.empty())
            for (size_t i = 1; i < kEffectVoices; ++i)
                spareVoices_.push_back(std::make_unique<AudioSource>(AS_SOUND->Name()));
        for (auto& spare : spareVoices_)
            if (!spare->IsPlaying()) {
                voice = spare.get();
                break;
            }
    }
    // A spare made just now has missed earlier volume changes, so the level is copied before each
    // play.
    voice->SetVolume(AS_SOUND->Volume());
    voice->SetLoop(false);
    voice->SetClip(clip);
    voice->Play();
}

void DragAndMergeAudioManager::PlaySound(AudioClipType type) {
    PlayOnEffects(GetAudioClip(type));
}

void DragAndMergeAudioManager::PlayMusic(AudioClipType type) {
    if (!AS_MUSIC) return;
    // Set even when the music is switched off, so that the music event can start the track later.
    musicWanted_ = true;
    AudioManager::HoldMusicBackground(true);
    AS_MUSIC->Stop();
    AS_MUSIC->SetClip(GetAudioClip(type));
    if (AudioManager::musicOn()) AS_MUSIC->Play();
}

void DragAndMergeAudioManager::StopMusic() {
    // Cleared so that a later music event does not bring the track back.
    musicWanted_ = false;
    if (AS_MUSIC) AS_MUSIC->Stop();
    AudioManager::HoldMusicBackground(false);
}

void DragAndMergeAudioManager::PlaySoundTime(AudioClipType type, float startTime, float stopTime) {
    const AudioClip clip = GetAudioClip(type);
    const int f = clip.SampleRate();
    // Written as a negated comparison so that a NaN time is refused as well.
    if (clip.Empty() || f <= 0 || !(stopTime > startTime) || startTime < 0) return;
    // Seconds become sample positions: at 44100 samples a second, 0.5 to 1.5 gives first 22050 and
    // count 44100.
    const auto first = static_cast<size_t>(static_cast<double>(f) * startTime);
    const auto count = static_cast<size_t>((stopTime - startTime) * static_cast<double>(f));
    if (first >= clip.SampleCount()) return;
    PlayOnEffects(AudioClip::FromRange(clip, first, count, clip.Name() + "-sub"));
}

void DragAndMergeAudioManager::SetPictures(const std::string& sprite) {
    for (Image* image : listSoundButtonsImage)
        if (image) image->sprite = sprite;
}

std::string DragAndMergeAudioManager::GetMusicStatus() {
    const std::string& sprite = soundVolume > 0 ? sprMusicOn : sprMusicOff;
    SetPictures(sprite);
    return sprite;
}

std::string DragAndMergeAudioManager::GetSoundStatus() {
    const std::string sprite = soundVolume > 0 ? sprSoundOn : sprSoundOff;
    SetPictures(sprite);
    SetSoundStatus(soundVolume);
    return sprite;
}

void DragAndMergeAudioManager::SetSoundStatus(float volume) {
    if (AS_SOUND) AS_SOUND->SetVolume(volume);
    // Spares may still be ringing, so they get the new volume too and a mute is heard at once.
    for (auto& spare : spareVoices_) spare->SetVolume(volume);
    soundVolume = volume;
    GetMusicStatus();
}

void DragAndMergeAudioManager::SetMusicStatus(float volume) {
    if (AS_MUSIC) AS_MUSIC->SetVolume(volume);
    soundVolume = volume;
    GetMusicStatus();
}

void DragAndMergeAudioManager::ChangeSoundStatus() {
    // A toggle, not a memory of the old level: 0.3 becomes 0, and the next change gives 1.
    soundVolume = soundVolume > 0 ? 0.f : 1.f;
    SetSoundStatus(soundVolume);
    SetMusicStatus(soundVolume);
    KeyValueStore& store = KeyValueStore::Current();
    store.SetFloat(kSoundVolumeKey, soundVolume);
    store.Flush();
}

void DragAndMergeAudioManager::ChangeMusicStatus() {
    ChangeSoundStatus();
}

}  // namespace dl
