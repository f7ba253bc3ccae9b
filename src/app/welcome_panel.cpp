#include "app/welcome_panel.h"

#include "feedback/ui_animation.h"

namespace dl {

void WelcomePanel::OnStart() {
    if (uiAnim) uiAnim->DoShow();
}

}  // namespace dl
