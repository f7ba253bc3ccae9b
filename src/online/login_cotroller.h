#pragma once
// The login screen: opens registration and the forgotten-password screen, keeps the remember
// toggle's state, and closes itself once a login is done.

#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class Forgot;
class LogIn;
class Toggle;
class UIAnimation;

class LoginCotroller : public ScreenBase, public SingleInstance<LoginCotroller> {
public:
    static constexpr const char* kForgotNotice =
        "A code will be emailed to you to change your password!";

    UIAnimation* registerAnim = nullptr;
    Forgot* forgotPass = nullptr;
    LogIn* logIn = nullptr;  // the form the login button sends
    Button* loginBtn = nullptr;
    Button* registerBtn = nullptr;
    Button* registerBannerBtn = nullptr;
    Button* forgotPassBtn = nullptr;
    Toggle* rememberMeToggle = nullptr;

    void DoShow();
    void DoHide();
    void ShowForgotPassword();

protected:
    void OnCreate() override;

private:
    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
