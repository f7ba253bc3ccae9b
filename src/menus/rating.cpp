#include "menus/rating.h"

#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "ad_networks/ad_network_b.h"
#include "platform/ui/button.h"
#include "platform/services/system_services.h"

namespace dl {

void Rating::OnStart() {
    if (uiAnim) uiAnim->DoShow();
    GameManager::actionOnGoHome.Subscribe([this, alive = Watch()] {
        if (!alive.expired()) OnGoHome();
    });
    if (rateBtn)
        rateBtn->onClick.Subscribe([this, alive = Watch()] {
            if (!alive.expired()) SystemServices::OpenUrl(storeUrl);
        });
}

void Rating::OnGoHome() {
    // The bottom banner belongs to play: hidden, not destroyed, so the next show reuses it.
    AdNetworkB::HideBanner(false);
    if (uiAnim) uiAnim->DoShow();
}

}  // namespace dl
