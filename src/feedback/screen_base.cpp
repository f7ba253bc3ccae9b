#include "feedback/screen_base.h"

#include "feedback/ui_animation.h"
#include "platform/ui/button.h"
#include "platform/core/node.h"

namespace dl {

void ScreenBase::OnCreate() {
    uiAnim = node().Get<UIAnimation>();
    if (!closeButton) return;
    closeButton->onClick.Subscribe([this, alive = Watch()] {
        if (alive.expired()) return;
        if (uiAnim) uiAnim->DoHide();
        if (isAchivingCoin && isAchivingCoin() && clearCoinReward) clearCoinReward();
    });
}

}  // namespace dl
