/*
 * Connects the login screen's buttons once, in OnCreate, and holds the subscriptions as long as
 * the screen lives. Sending the credentials is left to LogIn; the result comes back only through
 * ActionOnLoginDone.
 */
#include "online/login_cotroller.h"

#include "feedback/ui_animation.h"
#include "online/forgot.h"
#include "online/loading_overlay.h"
#include "online/log_in.h"
#include "online/manager.h"
#include "online/session_keys.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace dl {

void LoginCotroller::OnCreate() {
    ScreenBase::OnCreate();
    auto click = [this](Button* button, std::function<void()> action) {
        if (button) subscriptions_.push_back(button->onClick.Join(std::move(action)));
    };
    auto showRegister = [this] {
        if (registerAnim) registerAnim->DoShow();
    };
    click(registerBtn, showRegister);
    click(registerBannerBtn, showRegister);
    click(forgotPassBtn, [this] { ShowForgotPassword(); });
    click(loginBtn, [this] {
        if (logIn) logIn->Login();
    });
    // rememberStage is stored inverted, 1 for off and 0 for on, so that a missing key reads as on.
    // LogIn::OnEnable uses the same key until a login has stored the final choice.
    if (rememberMeToggle) {
        subscriptions_.push_back(rememberMeToggle->onValueChanged.Join([](bool on) {
            KeyValueStore::Current().SetInt(SessionKeys::rememberStage, on ? 0 : 1);
        }));
        // Set without notifying, so that restoring the state does not run the listener joined just
        // above.
        rememberMeToggle->SetIsOnWithoutNotify(
            KeyValueStore::Current().GetInt(SessionKeys::rememberStage, 0) == 0);
    }
    // LogIn::LoginAction leaves its waiting text up after a success; this is where it goes away.
    subscriptions_.push_back(Manager::ActionOnLoginDone.Join([this] {
        DoHide();
        Manager::Overlay().DoHide();
    }));
}

void LoginCotroller::DoShow() {
    if (uiAnim) uiAnim->DoShow();
}

void LoginCotroller::DoHide() {
    if (uiAnim) uiAnim->DoHide();
}

void LoginCotroller::ShowForgotPassword() {
    if (!forgotPass) return;
    forgotPass->DoShow();
    forgotPass->ShowStep(true, kForgotNotice);
}

}  // namespace dl
