#pragma once
// The forgotten-password screen in two steps: the e-mail that gets a code, then the code with
// the new password twice.

#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/services/http_client.h"

namespace dl {

class Animator;
class Button;
class InputField;
class Node;
class Text;

class Forgot : public ScreenBase {
public:
    static constexpr const char* kSendingText = "Sending the e-mail, please wait...";
    static constexpr const char* kResettingText = "Changing your password, please wait...";
    static constexpr const char* kCodeFailText =
        "No code could be sent. Please check the e-mail address and try again.";
    static constexpr const char* kCodeSentText =
        "We mailed you a code. Enter it here with your new password, twice.";
    static constexpr const char* kResetFailText =
        "The password was not changed. Please check the code and try again.";
    static constexpr const char* kCodeBlank = "Please enter the code from the e-mail.";
    static constexpr const char* kPasswordShort = "The new password needs at least 6 characters.";
    static constexpr const char* kPasswordMismatch = "The two new passwords are not the same.";
    static constexpr const char* kChangedText =
        "Your password is changed. Log in with the new one.";
    static constexpr const char* kNoticeAnimation = "forgotPass";

    InputField* email = nullptr;
    InputField* verificationCode = nullptr;
    InputField* newPassword = nullptr;
    InputField* confirmPass = nullptr;
    Text* noticeTxt = nullptr;
    Animator* noticeAnim = nullptr;  // on noticeTxt, with the "forgotPass" state
    Node* getCode = nullptr;         // step one
    Node* resetPass = nullptr;       // step two
    Button* getCodeBtn = nullptr;
    Button* resetBtn = nullptr;
    InputField* loginName = nullptr;  // the login form's name, filled in after a reset

    void GetForgotCode();
    void ResetPassword();

    void DoShow();
    // Step one (the e-mail) or two (code and new password), with a notice.
    void ShowStep(bool stepOne, const std::string& notice);

protected:
    void OnCreate() override;

private:
    Routine GetForgotPassCode(std::string mail);
    Routine ResetPass(HttpFormFields fields);
    // Why the new password cannot be sent as typed, or empty.
    std::string StepTwoProblem() const;
    void Warn(const std::string& text);

    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
