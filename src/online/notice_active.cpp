#include "online/notice_active.h"

#include "feedback/ui_animation.h"
#include "online/manager.h"
#include "online/panel_turns.h"
#include "platform/ui/button.h"

namespace dl {

bool NoticeActive::NotActivated() {
    const Manager* m = Manager::instance;
    return Manager::isLogedIn && m && m->sesionData.data.user.status == 0;
}

void NoticeActive::OnCreate() {
    ScreenBase::OnCreate();
    if (activeBtn)
        subscriptions_.push_back(activeBtn->onClick.Join([this] {
            if (activeAnim) activeAnim->DoShow();
            if (uiAnim) uiAnim->DoHide();
        }));
    subscriptions_.push_back(Manager::ActionOnLoginDone.Join([this] {
        if (!NotActivated() || !uiAnim) return;
        // A login at launch (a remembered player) ends while the greeting panels are up: the
        // notice waits for them, and is still due when its turn comes.
        UIAnimation* notice = uiAnim;
        if (!turns) {
            notice->DoShow();
            return;
        }
        turns->ShowInTurn(*notice, [notice] {
            if (NotActivated()) notice->DoShow();
        });
    }));
}

}  // namespace dl
