#pragma once
// The login form: the name or e-mail, the password and the remember toggle; Login sends them.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace dl {

class InputField;
class Toggle;

class LogIn : public Behaviour {
public:
    static constexpr const char* kWaitText = "Loginning, Please Wait!!!";
    static constexpr const char* kFailText = "Failse, Try again!!!";
    static constexpr const char* kRejectedText =
        "Login fail, Please check your information and try again";

    InputField* email_username = nullptr;
    InputField* passWord = nullptr;
    Toggle* rememberme = nullptr;

    void Login();

protected:
    // Each time the form is shown: the remembered name and password, or empty fields.
    void OnEnable() override;

private:
    Routine LoginAction(std::string login, std::string password);
    void Fail(const std::string& why);
    void Remember(const std::string& login, const std::string& password);
    DelayedCallId hideFailure_ = 0;  // the failure text's hide, dropped by a new attempt
};

}  // namespace dl
