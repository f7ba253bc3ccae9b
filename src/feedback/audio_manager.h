#pragma once
// Plays every sound of the main mode and the shared screens, and keeps the sound-effects setting.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "platform/services/audio_clip.h"
#include "platform/services/audio_source.h"

namespace dl {

// One component in the scene. The play operations are class-wide and go through `instance`;
// they do nothing while no instance exists. The outputs and clips are authored with the scene:
// an output left empty is "not configured" and its operations stay silent, an empty clip plays
// nothing. Whether loopSource and musicSource repeat is set on the outputs by the scene.
class AudioManager : public Behaviour, public SingleInstance<AudioManager> {
public:
    // Raised after every change of SoundStage.
    static inline ClassWideEvent<> OnSoundStageChange;
    // Raised after every change of MusicStage.
    static inline ClassWideEvent<> OnMusicStageChange;

    // Outputs.
    std::unique_ptr<AudioSource> uiAudioSource;     // button click
    std::unique_ptr<AudioSource> gameAudioSource;   // spawn, shot, explosion, hammer, more coins
    std::unique_ptr<AudioSource> mergeAudioSource;  // merge, pitched per merge
    std::unique_ptr<AudioSource> comboSource;       // combo voices
    std::unique_ptr<AudioSource> musicSource;       // background music
    std::unique_ptr<AudioSource> loopSource;        // score count-up loop or alert loop

    // Clips.
    AudioClip buttonClick;
    AudioClip onSpawnBlock;
    AudioClip onMergeBlock;
    std::vector<AudioClip> onComboClips;  // indexed by combo type
    AudioClip shotClip;
    AudioClip explosionClip;
    AudioClip youNeedMoreCoins;
    AudioClip loopScoreClip;
    AudioClip alertClip;

    static void OnButtonClick();
    static void OnSpawnBlock();
    static void OnMergeBlock(float pitch);
    static void OnCombo(int type);
    // check: the rocket is fired (shot); otherwise something blows up (explosion).
    static void CannonSound(bool check);
    static void HammerSound();
    static void MoreCoinsSound();
    static void SoundScoreLoop(bool start);
    static void SoundAlertLoop(bool start);
    // Starts the music, whatever the sound-effects setting says, and fades it in to half volume
    // over 2 s. With the music switched off it starts when the music is switched on again.
    static void PlayMusicBackground();
    // While another track owns the speakers (the advance mode's music) the background music is
    // stopped; it fades in again when the hold is released.
    static void HoldMusicBackground(bool hold);

    // The sound-effects setting under the key "Audio": 0 on, anything else off.
    static int SoundStage();
    static void SetSoundStage(int value);
    static bool ableToPlay();
    // The music setting under the key "Music": 0 on, anything else off. It silences the
    // background music and the advance mode's music; switching it on starts them again.
    static int MusicStage();
    static void SetMusicStage(int value);
    static bool musicOn();

    static constexpr float kMusicVolume = 0.5f;
    static constexpr float kMusicFadeIn = 2.0f;
    static constexpr float kAlertVolume = 0.25f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The effect output when it exists and effects are on; null otherwise.
    static AudioSource* EffectOutput(std::unique_ptr<AudioSource> AudioManager::*output);
    static void PlayOn(AudioSource& output, const AudioClip& clip);
    static void PlayLoop(bool start, const AudioClip& clip, float volume);
    // Plays the background music, fading in, when it was started, is not held and may sound;
    // stops it otherwise.
    void ApplyMusic();

    bool musicStarted_ = false;
    bool musicHeld_ = false;
};

}  // namespace dl
