/*
 * Resets class-wide feedback state, which would otherwise outlive the scene and keep subscribers
 * from the old one.
 */
#include "feedback/feedback_reset.h"

#include "feedback/audio_manager.h"
#include "feedback/button_base.h"
#include "feedback/screen_base.h"

namespace dl {

void ResetFeedbackStatics() {
    AudioManager::instance = nullptr;
    AudioManager::OnSoundStageChange.Clear();
    ButtonBase::ResetHooks();
    ScreenBase::isAchivingCoin = {};
    ScreenBase::clearCoinReward = {};
}

}  // namespace dl
