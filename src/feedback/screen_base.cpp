/*
 * Looks up the panel animation and, if there is a close button, subscribes its hide action.
 */
#include "feedback/screen_base.h"

#include "feedback/ui_animation.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"

namespace dl {

void ScreenBase::OnCreate() {
    uiAnim = node().Get<UIAnimation>();
    if (!closeButton) return;
    onClose_ = closeButton->onClick.Join([this] {
        if (uiAnim) uiAnim->DoHide();
        // Read at click time, so a gate wired after creation still counts.
        CoinRewardGate* gate = coinRewardGate;
        if (gate && gate->IsAchivingCoin()) gate->ClearCoinReward();
    });
}

}  // namespace dl
