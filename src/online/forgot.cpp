/*
 * Runs the two steps of a password reset against the account service. GetForgotCode() asks for a
 * code by e-mail and, when that works, moves the screen to step two; ResetPassword() checks the
 * fields locally and then posts them. Both requests are routines that keep the overlay up until
 * the answer is in, then report trouble through Warn() on the form itself. A finished reset hides
 * the screen and leaves the address in the login form.
 */
#include "online/forgot.h"

#include "feedback/ui_animation.h"
#include "online/loading_overlay.h"
#include "online/login_cotroller.h"
#include "online/manager.h"
#include "online/record_json.h"
#include "platform/core/node.h"
#include "platform/services/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

bool Holds(const std::string& text, const char* phrase) {
    return text.find(phrase) != std::string::npos;
}

// What a failed request says to the player: that the service is out of reach, its own words,
// or (a bare status) the form's own refusal.
std::string Shown(const HttpResponse& answer, const char* otherwise) {
    if (answer.transportError) return Manager::kUnreachableText;
    const std::string message = RecordJson::Message(answer.body);
    return message.empty() ? otherwise : message;
}

std::string TextOf(const InputField* field) {
    return field ? field->text() : std::string();
}

}  // namespace

void Forgot::OnCreate() {
    ScreenBase::OnCreate();
    ShowStep(false, LoginCotroller::kForgotNotice);
    if (getCodeBtn) subscriptions_.push_back(getCodeBtn->onClick.Join([this] { GetForgotCode(); }));
    if (resetBtn) subscriptions_.push_back(resetBtn->onClick.Join([this] { ResetPassword(); }));
}

void Forgot::DoShow() {
    if (uiAnim) uiAnim->DoShow();
}

// One flag drives both nodes, so the steps are never shown together.
void Forgot::ShowStep(bool stepOne, const std::string& notice) {
    if (getCode) getCode->SetActive(stepOne);
    if (resetPass) resetPass->SetActive(!stepOne);
    if (noticeTxt) noticeTxt->text = notice;
}

void Forgot::Warn(const std::string& text) {
    if (noticeAnim) noticeAnim->Play(kNoticeAnimation);
    if (noticeTxt) noticeTxt->text = text;
}

void Forgot::GetForgotCode() {
    StartRoutine(GetForgotPassCode(TextOf(email)));
}

// Reports the first problem only, in the order of the fields. "abcde" with a different
// confirmation gives kPasswordShort; the mismatch is told once the length is right.
std::string Forgot::StepTwoProblem() const {
    const std::string password = TextOf(newPassword);
    if (TextOf(verificationCode).empty()) return kCodeBlank;
    if (password.size() < 6) return kPasswordShort;
    if (password != TextOf(confirmPass)) return kPasswordMismatch;
    return {};
}

void Forgot::ResetPassword() {
    // A problem found here ends the attempt before any request is made, so the overlay does not
    // come up.
    if (const std::string problem = StepTwoProblem(); !problem.empty()) {
        Warn(problem);
        return;
    }
    StartRoutine(ResetPass({{"email", TextOf(email)},
                            {"code", TextOf(verificationCode)},
                            {"password", TextOf(newPassword)},
                            {"password_confirmation", TextOf(confirmPass)}}));
}

// The address is taken by value because the routine outlives the call that started it: its own
// copy stays valid across the frames it waits, and so do the fields in ResetPass().
Routine Forgot::GetForgotPassCode(std::string mail) {
    Manager::Overlay().DoShowLoading(kSendingText);
    ServiceCall call = Manager::Post("user/forgot", {{"email", mail}}, false);
    while (!call.Done()) co_await NextFrame{};
    // Taken down before the answer is sorted, so each branch below leaves the form in view with
    // its notice.
    Manager::Overlay().DoHide();
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        Log::Error("Asking for a reset code failed: " + Manager::FailureText(answer));
        Warn(Shown(answer, kCodeFailText));
    } else if (Holds(answer.body, "Failure")) {
        // An answer that passes Manager::Failed() can still be a refusal, told by this word in its
        // body. The form stays on its current step.
        Warn(kCodeFailText);
    } else {
        // The e-mail field keeps its text, as ResetPassword() reads the address from it again.
        ShowStep(false, kCodeSentText);
    }
}

Routine Forgot::ResetPass(HttpFormFields fields) {
    Manager::Overlay().DoShowLoading(kResettingText);
    ServiceCall call = Manager::Post("user/reset-password", fields, false);
    while (!call.Done()) co_await NextFrame{};
    Manager::Overlay().DoHide();
    const HttpResponse& answer = call.Response();
    // The phrases are tried from the narrow to the wide. "Invalid password" has to come before
    // "Invalid", which it contains; otherwise a password that was refused would be reported as a
    // wrong code.
    if (Manager::Failed(answer)) {
        const std::string why = Manager::FailureText(answer);
        Warn(Shown(answer, kResetFailText));
        Log::Error("Resetting the password failed: " + why);
    } else if (Holds(answer.body, "don't")) {
        Warn(kPasswordMismatch);
    } else if (Holds(answer.body, "Invalid password")) {
        Warn(kPasswordShort);
    } else if (Holds(answer.body, "blank")) {
        Warn(kCodeBlank);
    } else if (Holds(answer.body, "Invalid")) {
        Warn(kResetFailText);
    } else {
        Log::Debug("Password reset: " + answer.body);
        // Back at the login, which waits for the new password under the same address.
        for (InputField* field : {verificationCode, newPassword, confirmPass})
            if (field) field->SetTextWithoutNotify("");
        // Copied from the e-mail field, which is why the loop above clears the other three fields
        // and leaves that one.
        if (loginName) loginName->SetTextWithoutNotify(TextOf(email));
        if (uiAnim) uiAnim->DoHide();
        Manager::Overlay().DoShowNotice(kChangedText);
    }
}

}  // namespace dl
