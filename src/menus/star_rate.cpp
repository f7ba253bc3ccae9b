#include "menus/star_rate.h"

#include "menus/rate_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/core/node.h"

namespace dl {

void StarRate::OnCreate() {
    btn = node().Get<Button>();
    if (!buttonImage) buttonImage = node().Get<Image>();
    if (!btn) return;
    // Wired at creation rather than at the first show: the star sits in the panel's content,
    // which stays inactive until the panel slides in.
    btn->onClick.Subscribe([this, alive = Watch()] {
        if (alive.expired()) return;
        RateController::SetTotalStar(index_);
        RateController::DoShowRate();
    });
}

}  // namespace dl
