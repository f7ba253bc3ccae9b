/*
 * Wires the two buttons: back shows the login panel and hides this one, register hands the press
 * to the form, and each missing object is simply skipped.
 */
#include "online/register_controller.h"

#include "feedback/ui_animation.h"
#include "online/register.h"
#include "platform/ui/button.h"

namespace dl {

void RegisterController::OnCreate() {
    ScreenBase::OnCreate();
    if (backToLoginBtn)
        onBack_ = backToLoginBtn->onClick.Join([this] {
            if (loginAnim) loginAnim->DoShow();
            if (uiAnim) uiAnim->DoHide();
        });
    if (registerBtn)
        onRegister_ = registerBtn->onClick.Join([this] {
            if (form) form->RegAcc();
        });
}

}  // namespace dl
