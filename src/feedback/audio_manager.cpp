/*
 * Routes sound requests to the authored outputs and stores the effects and music settings.
 * One-shot effects and loops go through EffectOutput, which hands back a source or refuses, and
 * then PlayOn. Music instead follows two flags, started and held, which ApplyMusic combines with
 * the stored setting to play or stop. Both settings are read from the store on each query, so
 * there is no cached copy to keep in step.
 */
#include "feedback/audio_manager.h"

#include "feedback/sound_keys.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"

namespace dl {

void AudioManager::OnCreate() {}

void AudioManager::OnDestroy() {}

// A key that was never written reads as 0, so effects are on by default.
int AudioManager::SoundStage() {
    return KeyValueStore::Current().GetInt(sound_keys::Audio, 0);
}

void AudioManager::SetSoundStage(int value) {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(sound_keys::Audio, value);
    // A settings change is rare and must survive the app being killed, so it goes to disk now.
    store.Flush();
    // Raised after the write, so a subscriber that calls SoundStage gets the new value.
    OnSoundStageChange.Invoke();
}

bool AudioManager::ableToPlay() {
    return SoundStage() == 0;
}

int AudioManager::MusicStage() {
    return KeyValueStore::Current().GetInt(sound_keys::Music, 0);
}

void AudioManager::SetMusicStage(int value) {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(sound_keys::Music, value);
    store.Flush();
    // Comes before the event, so subscribers find the background music already adjusted. Without
    // an instance the setting is still saved and announced.
    if (instance) instance->ApplyMusic();
    OnMusicStageChange.Invoke();
}

bool AudioManager::musicOn() {
    return MusicStage() == 0;
}

// Taking a pointer to member lets callers name an output before they know that an instance exists.
// A non-null result also proves that `instance` is set, which is why callers read its clips
// unchecked.
AudioSource* AudioManager::EffectOutput(std::unique_ptr<AudioSource> AudioManager::*output) {
    if (!instance) return nullptr;
    AudioSource* source = (instance->*output).get();
    if (!source || !ableToPlay()) return nullptr;
    return source;
}

void AudioManager::PlayOn(AudioSource& output, const AudioClip& clip) {
    output.SetClip(clip);
    output.Play();
}

void AudioManager::OnButtonClick() {
    if (AudioSource* out = EffectOutput(&AudioManager::uiAudioSource))
        PlayOn(*out, instance->buttonClick);
}

void AudioManager::OnSpawnBlock() {
    if (AudioSource* out = EffectOutput(&AudioManager::gameAudioSource))
        PlayOn(*out, instance->onSpawnBlock);
}

void AudioManager::OnMergeBlock(float pitch) {
    AudioSource* out = EffectOutput(&AudioManager::mergeAudioSource);
    if (!out) return;
    out->SetPitch(pitch);
    PlayOn(*out, instance->onMergeBlock);
}

void AudioManager::OnCombo(int type) {
    AudioSource* out = EffectOutput(&AudioManager::comboSource);
    if (!out) return;
    const auto& clips = instance->onComboClips;
    // The negative test must come before the cast, since -1 as size_t would be a huge index. With
    // three clips, types 0 to 2 play.
    if (type < 0 || static_cast<size_t>(type) >= clips.size()) return;  // no voice for it
    PlayOn(*out, clips[static_cast<size_t>(type)]);
}

void AudioManager::CannonSound(bool check) {
    if (AudioSource* out = EffectOutput(&AudioManager::gameAudioSource))
        PlayOn(*out, check ? instance->shotClip : instance->explosionClip);
}

void AudioManager::HammerSound() {
    if (AudioSource* out = EffectOutput(&AudioManager::gameAudioSource))
        PlayOn(*out, instance->explosionClip);
}

void AudioManager::MoreCoinsSound() {
    if (AudioSource* out = EffectOutput(&AudioManager::gameAudioSource))
        PlayOn(*out, instance->youNeedMoreCoins);
}

// Both loops share loopSource: starting one replaces the other, stopping either stops
// whichever is playing. While effects are off neither the start nor the stop happens.
void AudioManager::PlayLoop(bool start, const AudioClip& clip, float volume) {
    AudioSource* out = EffectOutput(&AudioManager::loopSource);
    if (!out) return;
    if (!start) {
        out->Stop();
        return;
    }
    // Set on each start because the loops share one source: after an alert at 0.25 the score loop
    // must return to 1.0.
    out->SetVolume(volume);
    PlayOn(*out, clip);
}

void AudioManager::SoundScoreLoop(bool start) {
    // PlayLoop's own check comes too late here, because the clip argument is already read through
    // `instance`.
    if (instance) PlayLoop(start, instance->loopScoreClip, 1.0f);
}

void AudioManager::SoundAlertLoop(bool start) {
    if (instance) PlayLoop(start, instance->alertClip, kAlertVolume);
}

void AudioManager::PlayMusicBackground() {
    if (!instance) return;
    // Kept even if the music cannot sound now, so that switching it on or releasing the hold later
    // starts it.
    instance->musicStarted_ = true;
    instance->ApplyMusic();
}

void AudioManager::HoldMusicBackground(bool hold) {
    // Holds are a flag and do not nest: one release ends the hold, however many times it was
    // requested.
    if (!instance || instance->musicHeld_ == hold) return;
    instance->musicHeld_ = hold;
    instance->ApplyMusic();
}

void AudioManager::ApplyMusic() {
    AudioSource* music = musicSource.get();
    if (!music) return;
    if (!musicStarted_ || musicHeld_ || !musicOn()) {
        music->Stop();
        return;
    }
    // Music already sounding is left alone; going on would drop it to silence and restart it.
    if (music->IsPlaying()) return;
    // The fade starts from silence; setting it first keeps the first frame from blaring.
    music->SetVolume(0.0f);
    music->Play();
    scene()
        .tweens()
        .Float(0.0f, kMusicVolume, kMusicFadeIn, [music](float v) { music->SetVolume(v); })
        .SetTarget(Watch(), this);
}

}  // namespace dl
