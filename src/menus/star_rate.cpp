#include "menus/star_rate.h"

#include "menus/rate_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {

void StarRate::OnCreate() {
    btn = node().Get<Button>();
    if (!buttonImage) buttonImage = node().Get<Image>();
    if (!btn) return;
    // Wired at creation rather than at the first show: the star sits in the panel's content,
    // which stays inactive until the panel slides in.
    onClick_ = btn->onClick.Join([this] {
        RateController::SetTotalStar(index_);
        RateController::DoShowRate();
    });
}

}  // namespace dl
