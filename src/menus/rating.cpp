#include "menus/rating.h"

#include "ad_networks/ad_network_b.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "menus/panel_queue.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"

namespace dl {

void Rating::OnStart() {
    // The strip belongs to the home screen: it comes in once the launch panels have gone.
    if (uiAnim)
        PanelQueue::ShowInTurn(
            *uiAnim, PanelQueue::kHomeStripTurn, [this] { uiAnim->DoShow(); }, false);
    onGoHome_ = GameManager::actionOnGoHome.Join([this] { OnGoHome(); });
    if (rateBtn) onRate_ = rateBtn->onClick.Join([this] { SystemServices::OpenUrl(storeUrl); });
}

void Rating::OnGoHome() {
    // The bottom banner belongs to play: hidden, not destroyed, so the next show reuses it.
    AdNetworkB::HideBanner(false);
    if (uiAnim) uiAnim->DoShow();
}

}  // namespace dl
