#include "online/register_controller.h"

#include "feedback/ui_animation.h"
#include "online/manager.h"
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
    // A new account goes back to the login beneath (opened from it, it never left), which
    // logs it in at once.
    onRegistered_ = Manager::ActionOnRegisterSuccesd.Join([this] {
        if (uiAnim) uiAnim->DoHide();
    });
    if (registerBtn)
        onRegister_ = registerBtn->onClick.Join([this] {
            if (form) form->RegAcc();
        });
}

}  // namespace dl
