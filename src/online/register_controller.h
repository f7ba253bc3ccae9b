#pragma once
// The registration screen: its back button returns to the login screen, and so does a new
// account.

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class Register;
class UIAnimation;

class RegisterController : public ScreenBase {
public:
    UIAnimation* loginAnim = nullptr;
    Button* backToLoginBtn = nullptr;
    Register* form = nullptr;  // the form the register button sends
    Button* registerBtn = nullptr;

protected:
    void OnCreate() override;

private:
    Subscription onBack_;
    Subscription onRegister_;
    Subscription onRegistered_;
};

}  // namespace dl
