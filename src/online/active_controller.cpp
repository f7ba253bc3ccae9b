/*
 * Plays the activation panel's show animation when it has one.
 */
#include "online/active_controller.h"

#include "feedback/ui_animation.h"

namespace dl {

void ActiveController::DoShow() {
    if (uiAnim) uiAnim->DoShow();
}

}  // namespace dl
