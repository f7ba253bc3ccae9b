#include "app/welcome_panel.h"

#include "feedback/ui_animation.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"

namespace dl {

void WelcomePanel::OnStart() {
    if (uiAnim) uiAnim->DoShow();
    if (!closeButton) return;
    // Nothing of the home screen stays over the play screen.
    onPlay_ = closeButton->onClick.Join([this] {
        UIAnimation* strip = homeRatePanel;
        if (strip && strip->mainChild && strip->mainChild->activeSelf()) strip->DoHide();
    });
}

}  // namespace dl
