/*
 * Stores the chosen mode, slides this screen out and then raises actionOnPrePlay, with the
 * call-to-action panel in between when there is one. The way back also slides out first, then
 * brings in the home menu and the rate strip. Both ways share leaving_, which drops further taps
 * until the slide-out has ended.
 */
#include "menus/mode_selection_controller.h"

#include "ad_networks/ad_network_b.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "menus/mode_content.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"

namespace dl {

void ModeSelectionController::ShowCallToAction(Behaviour& owner, UIAnimation& callToAction) {
    UIAnimation* cta = &callToAction;
    // The content is picked before the slide-in starts, so the panel comes in already showing the
    // chosen mode.
    if (ModeContent* content = cta->node().Get<ModeContent>()) content->Show();
    cta->DoShow([&owner, cta] {
        owner.Delay(kCallToActionHold,
                    [cta] { cta->DoHide([] { GameManager::actionOnPrePlay.Invoke(); }); });
    });
}

void ModeSelectionController::OnStart() {
    if (classicBtn) classic_ = classicBtn->onClick.Join([this] { Choose(PlayMode::kMain); });
    if (advanceBtn) advance_ = advanceBtn->onClick.Join([this] { Choose(PlayMode::kAdvance); });
    if (backBtn) back_ = backBtn->onClick.Join([this] { Back(); });
}

void ModeSelectionController::Choose(int chosen) {
    // A second tap while the screen slides out would start a second call to action.
    if (leaving_) return;
    leaving_ = true;
    // Has to be set before toPlay runs, because ModeContent reads this same field.
    mode = chosen;
    auto toPlay = [this] {
        leaving_ = false;
        if (bannerCTAUIanim) {
            ShowCallToAction(*this, *bannerCTAUIanim);
        } else {
            GameManager::actionOnPrePlay.Invoke();
        }
    };
    // Without an animation there is no slide-out to wait for, so the next step runs within the tap
    // itself.
    if (uiAnim) {
        uiAnim->DoHide(toPlay);
    } else {
        toPlay();
    }
}

void ModeSelectionController::Back() {
    if (leaving_) return;
    leaving_ = true;
    // The banner came with this screen; home has none.
    AdNetworkB::HideBanner(false);
    auto home = [this] {
        leaving_ = false;
        if (mainMenuAnim) mainMenuAnim->DoShow();
        if (rateAnim) rateAnim->DoShow();
    };
    if (uiAnim) {
        uiAnim->DoHide(home);
    } else {
        home();
    }
}

}  // namespace dl
