/*
 * Sends the typed activation code to the account service and turns the reply into a notice. A
 * click runs Active(), which starts a routine that posts the code, waits frame by frame and then
 * sorts the answer: a failed call first, then refusals told by a word in the body. What is left
 * counts as success, which updates the session and tells the listeners.
 */
#include "online/active_account.h"

#include "feedback/ui_animation.h"
#include "online/loading_overlay.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace dl {

void ActiveAccount::OnCreate() {
    if (activeBtn) onActive_ = activeBtn->onClick.Join([this] { Active(); });
}

void ActiveAccount::Active() {
    StartRoutine(ActiveAcc(code ? code->text() : ""));
}

Routine ActiveAccount::ActiveAcc(std::string typed) {
    ServiceCall call = Manager::Post("user/activate", {{"code", typed}}, true);
    Manager::Overlay().DoShowLoading(kWaitText);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        Log::Error("Activating failed: " + Manager::FailureText(answer));
        Manager::Overlay().DoShowNotice(answer.transportError ? Manager::kUnreachableText
                                                              : kFailText);
    } else if (answer.body.find("blank") != std::string::npos) {
        Log::Debug(kBlankText);
        Manager::Overlay().DoShowNotice(kBlankText);
    } else if (answer.body.find("Invalidate") != std::string::npos) {
        Log::Debug(kInvalidText);
        Manager::Overlay().DoShowNotice(kInvalidText);
    } else {
        Manager::Overlay().DoShowNotice(kSuccessText);
        // Set before ActionOnActiveDone is raised, so a listener that reads the session already
        // finds the account active.
        if (Manager* m = Manager::instance) m->sesionData.data.user.status = 1;
        if (UIAnimation* panel = node().Get<UIAnimation>()) panel->DoHide();
        Manager::ActionOnActiveDone.Invoke();
    }
}

}  // namespace dl
