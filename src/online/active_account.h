#pragma once
// The activation form: sends the code the service mailed, bearing the token. Once the service
// takes it, the session counts as activated at once.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace dl {

class Button;
class InputField;
class UIAnimation;

class ActiveAccount : public Behaviour {
public:
    static constexpr const char* kWaitText = "Activating your account, please wait...";
    static constexpr const char* kFailText =
        "The account could not be activated. Please try again.";
    static constexpr const char* kBlankText = "Please enter the code from the e-mail.";
    static constexpr const char* kInvalidText =
        "That code is not right. Please check the e-mail and try again.";
    static constexpr const char* kSuccessText = "Your account is active. Have fun!";

    InputField* code = nullptr;
    Button* activeBtn = nullptr;  // sends the code

    void Active();

protected:
    void OnCreate() override;

private:
    Routine ActiveAcc(std::string typed);
    Subscription onActive_;
};

}  // namespace dl
