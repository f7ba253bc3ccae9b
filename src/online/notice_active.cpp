/*
 * Opens its panel after a login whose record has status 0, and swaps it for the activation panel
 * when the button is pressed. The status is read from sesionData, so the record must be stored
 * before ActionOnLoginDone is raised, as LogIn does.
 */
#include "online/notice_active.h"

#include "feedback/ui_animation.h"
#include "online/manager.h"
#include "platform/ui/button.h"

namespace dl {

void NoticeActive::OnCreate() {
    ScreenBase::OnCreate();
    if (activeBtn)
        subscriptions_.push_back(activeBtn->onClick.Join([this] {
            if (activeAnim) activeAnim->DoShow();
            if (uiAnim) uiAnim->DoHide();
        }));
    subscriptions_.push_back(Manager::ActionOnLoginDone.Join([this] {
        if (Manager* m = Manager::instance; m && m->sesionData.data.user.status == 0 && uiAnim)
            uiAnim->DoShow();
    }));
}

}  // namespace dl
