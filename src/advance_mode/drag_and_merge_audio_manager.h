#pragma once
// The advance mode's sound player: its effects and music from a table of clips by kind, and
// one on/off value ("soundVolume") that switches both.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advance_mode/game_state.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"
#include "platform/services/audio_clip.h"
#include "platform/services/audio_source.h"

namespace dl {

class Image;

struct AudioStruct {
    AudioClipType type = AudioClipType::BGM;
    AudioClip clip;
};

class DragAndMergeAudioManager : public Behaviour, public SingleInstance<DragAndMergeAudioManager> {
public:
    static constexpr const char* kSoundVolumeKey = "soundVolume";
    // Effects that may sound at once: a merge rings on while a button clicks.
    static constexpr size_t kEffectVoices = 4;

    std::vector<AudioStruct> listAudioStruct;
    std::map<AudioClipType, AudioClip> audioDic;
    std::unique_ptr<AudioSource> AS_SOUND;
    std::unique_ptr<AudioSource> AS_MUSIC;
    float soundVolume = 1;
    std::string sprSoundOn, sprSoundOff, sprMusicOn, sprMusicOff;
    std::vector<Image*> listSoundButtonsImage;

    void PlaySound(AudioClipType type);
    // The advance screen's track: the background music waits while it is on, and it is silent
    // while the music is switched off (it starts when the music is switched on again).
    void PlayMusic(AudioClipType type);
    // The advance screen is left: its track stops and the background music comes back.
    void StopMusic();
    // The clip of a kind; an empty clip (and an error line) when the table has none.
    AudioClip GetAudioClip(AudioClipType type) const;
    void PlaySoundTime(AudioClipType type, float startTime, float stopTime);

    std::string GetSoundStatus();
    std::string GetMusicStatus();
    void SetSoundStatus(float volume);
    void SetMusicStatus(float volume);
    void ChangeSoundStatus();
    void ChangeMusicStatus();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void PlayOnEffects(const AudioClip& clip);
    void SetPictures(const std::string& sprite);
    std::vector<std::unique_ptr<AudioSource>> spareVoices_;
    bool musicWanted_ = false;  // the advance screen's track should be playing
    Subscription soundStage_, musicStage_;
};

}  // namespace dl
