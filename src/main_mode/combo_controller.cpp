/*
 * Turns the end of a merge chain into a praise banner, a sound and a cleared counter. The game
 * controller raises the static counter with each merge step; when OnCombo fires, OnChainEnd picks
 * a banner type from it, shows the banner and sets the counter to zero. A revive chance or a game
 * over takes the banner down at once.
 */
#include "main_mode/combo_controller.h"

#include "feedback/audio_manager.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/random.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"

namespace dl {

void ComboController::OnCreate() {}

void ComboController::OnStart() {
    DoHide();
    onReviveChance_ = GameManager::actionOnReviveChance.Join([this] { DoHide(); });
    onGameOver_ = GameManager::actionOnGameOver.Join([this] { DoHide(); });
    onCombo_ = OnCombo.Join([this] { OnChainEnd(); });
}

void ComboController::OnDestroy() {}

int ComboController::Combo() {
    // Without an instance the count reads as zero, and the setter below drops its value.
    return instance ? instance->currentCombo : 0;
}

void ComboController::Combo(int value) {
    if (instance) instance->currentCombo = value;
}

int ComboController::ChooseType(int combo) {
    if (combo <= 1) return -1;
    if (combo == 2) return Random::Range(0, 3);
    if (combo == 3) {
        // The middle draw maps 5 to Awesome and 6 to Welldone.
        switch (Random::Range(3, 7)) {
            case 3:
                return static_cast<int>(ComboType::Perfect);
            case 4:
                return static_cast<int>(ComboType::Amazing);
            case 5:
                return static_cast<int>(ComboType::Awesome);
            default:
                return static_cast<int>(ComboType::Welldone);
        }
    }
    return Random::Range(7, 10);
}

void ComboController::OnChainEnd() {
    const int type = ChooseType(Combo());
    if (type >= 0) {
        DoShow(type);
        AudioManager::OnCombo(type);
    }
    // The reset comes after the count is read and also runs for chains too short for a banner, so
    // no step carries over into the next chain.
    Combo(0);
}

void ComboController::DoShow(int combo) {
    if (comboParticle) comboParticle->Play();
    if (!comboImg) return;
    Node& banner = comboImg->node();
    comboImg->SetEnabled(true);
    // An index outside the list keeps the picture and word shown before.
    if (combo >= 0 && static_cast<size_t>(combo) < spriteCombo.size()) {
        comboImg->sprite = spriteCombo[static_cast<size_t>(combo)].sprite;
        if (comboTxt) comboTxt->text = spriteCombo[static_cast<size_t>(combo)].word;
    }
    if (comboTxt) comboTxt->SetEnabled(true);
    banner.SetLocalScale(0);
    Tweens& tweens = scene().tweens();
    // A banner that comes while the last one is still up starts over.
    tweens.KillTarget(&banner);
    // Without this, the previous banner's pending shrink would cut the new one short.
    CancelDelayed(hideCall_);
    const float t = GameStatistic::timeMergeAnimation;
    // Grows for half of t, holds for t, then shrinks for t: with t at 0.2 the banner is gone after
    // 0.5.
    tweens.Scale(banner, 1, t * 0.5f).SetEase(Ease::OutBack).OnComplete([this, &banner, t] {
        hideCall_ = Delay(
            t, [this, &banner, t] { scene().tweens().Scale(banner, 0, t).SetEase(Ease::InBack); });
    });
}

void ComboController::DoHide() {
    CancelDelayed(hideCall_);
    if (!comboImg) return;
    scene().tweens().KillTarget(&comboImg->node());
    comboImg->SetEnabled(false);
    if (comboTxt) comboTxt->SetEnabled(false);
    comboImg->node().SetLocalScale(0);
}

}  // namespace dl
