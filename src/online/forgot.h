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
    static constexpr const char* kSendingText = "Sendding Email";
    static constexpr const char* kResettingText = "Reset your password, please wait!!!";
    static constexpr const char* kCodeFailText = "Failure! Check your email then try again!";
    static constexpr const char* kCodeSentText = "Come back to play and win reward!!!";
    static constexpr const char* kResetFailText = "Failure! Try again";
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
    void Warn(const std::string& text);

    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
