/*
 * Answers the pause panel's buttons and keeps its sound and music switches in step with the audio
 * settings. OnStart joins the buttons and the audio change events; from then on everything runs
 * from those callbacks. Resume, restart and home share the leaving_ flag: the first press sets it,
 * and further presses of the three are ignored until the slide-out ends. Without a uiAnim the
 * closing work runs at once, in the same call.
 */
#include "panels/pause_manager.h"

#include "ads/kestrel_ads_initialize.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/play_mode.h"
#include "panels/start_btn_controller.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void PauseManager::OnCreate() {
    ScreenBase::OnCreate();
}

void PauseManager::OnDestroy() {}

void PauseManager::OnStart() {
    // A button the scene left null is skipped. The subscriptions are kept in buttons_ as members
    // of the panel.
    auto wire = [this](Button* button, void (PauseManager::*action)()) {
        if (!button) return;
        buttons_.push_back(button->onClick.Join([this, action] { (this->*action)(); }));
    };
    wire(resumBtn, &PauseManager::OnResume);
    wire(restartBtn, &PauseManager::OnRestart);
    wire(homeBtn, &PauseManager::OnHome);
    wire(soundBtn, &PauseManager::OnSound);
    wire(musicBtn, &PauseManager::OnMusic);
    // Draws both switches once from the current settings, since the joins below only bring later
    // changes.
    OnSoundChange();
    OnMusicChange();
    // The settings panel changes the same settings; follow them.
    soundChange_ = AudioManager::OnSoundStageChange.Join([this] { OnSoundChange(); });
    musicChange_ = AudioManager::OnMusicStageChange.Join([this] { OnMusicChange(); });
}

void PauseManager::OnMusicChange() {
    const bool on = AudioManager::musicOn();
    if (musicImage) musicImage->sprite = on ? musicOnSpr : musicOffSpr;
    if (musicSettingTxt) musicSettingTxt->text = on ? kMusicOnText : kMusicOffText;
    musicFace.Draw(on);
}

void PauseManager::OnMusic() {
    // Stage 0 is on and 1 is off, so music that is on gets 1. Nothing is redrawn here: that is
    // left to OnMusicChange.
    AudioManager::SetMusicStage(AudioManager::musicOn() ? 1 : 0);
}

// Any stage other than 0 is drawn as off.
void PauseManager::OnSoundChange() {
    const bool off = AudioManager::SoundStage() != 0;
    if (soundImage) soundImage->sprite = off ? soundOffSpr : soundOnSpr;
    if (soundSettingTxt) soundSettingTxt->text = off ? kSoundOffText : kSoundOnText;
    soundFace.Draw(!off);
}

void PauseManager::OnSound() {
    AudioManager::SetSoundStage(AudioManager::SoundStage() == 0 ? 1 : 0);
}

void PauseManager::OnResume() {
    if (leaving_) return;
    leaving_ = true;
    // The main board's pause flag drops at the press, before the slide-out; the advance round
    // waits for done.
    if (board) board->isGamePause = false;
    auto done = [this] {
        leaving_ = false;
        if (Node* parent = node().parent())
            if (Canvas* canvas = parent->Get<Canvas>()) canvas->sortingOrder = 0;
        if (PlayMode::mode == PlayMode::kAdvance) {
            if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
                audio->PlaySound(AudioClipType::OTHER);
            // Time and the PLAYING state come back only once the panel has gone.
            Time::SetTimeScale(1);
            DragAndMergeManager::state = GameState::PLAYING;
            if (StartBtnController::instance)
                StartBtnController::instance->SetAdvanceSortingOrder(0);
            if (grid) {
                grid->SetBlSprOrder(4);
                grid->SetCellOrder(2);
            }
        }
    };
    if (uiAnim) {
        uiAnim->DoHide(done);
    } else {
        done();
    }
}

void PauseManager::OnRestart() {
    if (leaving_) return;
    leaving_ = true;
    // The interstitial comes first, before the panel moves.
    if (KestrelAdsInitialize* ads = KestrelAdsInitialize::instance) ads->ShowInterstitialAd();
    // The new round is announced only after the slide-out, with leaving_ already cleared.
    auto done = [this] {
        leaving_ = false;
        GameManager::actionOnResartGame.Invoke();
    };
    if (uiAnim) {
        uiAnim->DoHide(done);
    } else {
        done();
    }
}

void PauseManager::OnHome() {
    if (leaving_) return;
    leaving_ = true;
    if (uiAnim) {
        uiAnim->DoHide([this] { leaving_ = false; });
    } else {
        leaving_ = false;
    }
    // Unlike a restart, going home is announced without waiting for the slide-out, so its handlers
    // run while leaving_ may still be set.
    GameManager::actionOnGoHome.Invoke();
}

}  // namespace dl
