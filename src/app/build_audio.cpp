// The audio manager with its six outputs and the generated clips from the asset folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/audio_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/log.h"

namespace dl {

std::optional<AudioClip> LoadSoundClip(const AppConfig& config, const std::string& name) {
    const std::string dir =
        config.assetDir.empty() ? std::string("sounds/") : config.assetDir + "/sounds/";
    // The .ogg the build writes; a .wav only where there is no .ogg.
    bool missing = false;
    std::optional<AudioClip> clip = AudioClip::LoadOgg(dir + name + ".ogg", missing);
    if (!missing) return clip;
    std::error_code ec;
    if (std::filesystem::exists(dir + name + ".wav", ec))
        return AudioClip::LoadWav(dir + name + ".wav");
    return AudioClip::LoadOgg(dir + name + ".ogg");  // neither: the warning of a missing clip
}

namespace {

// A clip from <assetDir>/sounds/<name>.ogg (the build encodes them so), or a .wav put there by
// hand; an empty clip (it plays nothing) when missing.
AudioClip LoadClip(const AppConfig& config, const std::string& name, bool& missing) {
    if (std::optional<AudioClip> clip = LoadSoundClip(config, name)) return *clip;
    missing = true;
    return {};
}

// An output is configured only when it has something to play.
std::unique_ptr<AudioSource> Output(const char* name, bool hasClip, bool loop = false) {
    if (!hasClip) {
        Log::Warning(std::string("no sound for ") + name + "; it stays silent");
        return nullptr;
    }
    auto source = std::make_unique<AudioSource>(name);
    source->SetLoop(loop);
    return source;
}

}  // namespace

void BuildAudioManager(Scene& scene, const AppConfig& config) {
    Node& node = scene.CreateNode("AudioManager");
    AudioManager& audio = node.Add<AudioManager>();
    bool missing = false;
    auto load = [&](const std::string& name) { return LoadClip(config, name, missing); };

    audio.buttonClick = load("button_click");
    audio.onSpawnBlock = load("block_spawn");
    audio.onMergeBlock = load("merge");
    for (int type = 0; type < 10; ++type)
        audio.onComboClips.push_back(load("combo_" + std::to_string(type)));
    audio.shotClip = load("cannon_shot");
    audio.explosionClip = load("explosion");
    audio.youNeedMoreCoins = load("need_more_coins");
    audio.loopScoreClip = load("score_loop");
    audio.alertClip = load("alert_loop");
    const AudioClip music = load("background_music");
    if (missing) Log::Warning("some sound clips are missing; run the build to generate them");

    bool anyCombo = false;
    for (const AudioClip& c : audio.onComboClips) anyCombo = anyCombo || !c.Empty();
    audio.uiAudioSource = Output("uiAudioSource", !audio.buttonClick.Empty());
    audio.gameAudioSource = Output(
        "gameAudioSource", !audio.onSpawnBlock.Empty() || !audio.shotClip.Empty() ||
                               !audio.explosionClip.Empty() || !audio.youNeedMoreCoins.Empty());
    audio.mergeAudioSource = Output("mergeAudioSource", !audio.onMergeBlock.Empty());
    audio.comboSource = Output("comboSource", anyCombo);
    audio.loopSource =
        Output("loopSource", !audio.loopScoreClip.Empty() || !audio.alertClip.Empty(), true);
    audio.musicSource = Output("musicSource", !music.Empty(), true);
    if (audio.musicSource) audio.musicSource->SetClip(music);
}

}  // namespace dl
