/*
 * Asks for the consent once: OnStart stops early when it is already stored, otherwise it wires the
 * buttons and queues the slide-in at the consent turn. The active state of the tick is the only
 * record of the choice; OnAgree flips it and OnOk reads it through ticked(). Confirming slides the
 * screen out and writes the consent to the key-value store.
 */
#include "menus/policy.h"

#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/const_param.h"
#include "menus/panel_queue.h"
#include "platform/core/node.h"
#include "platform/services/key_value_store.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dl {

void Policy::OnCreate() {
    ScreenBase::OnCreate();
    if (checkBoxOk) checkBoxOk->SetActive(false);
    if (tickHint) tickHint->SetActive(false);
    DrawOk(false);
}

void Policy::DrawOk(bool tick) {
    if (okBackrground) okBackrground->color = tick ? tickedColor : untickedColor;
    if (ButtonBase* touch = okBtn ? okBtn->node().Get<ButtonBase>() : nullptr) {
        touch->isHightLight = tick;
        if (touch->highLightObj) touch->highLightObj->SetActive(tick);
    }
}

void Policy::Init() {
    // A missing key reads as 0, so the first run keeps the screen; any other value deactivates it.
    if (KeyValueStore::Current().GetInt(ConstParam::Policy, 0) != 0) node().SetActive(false);
}

bool Policy::ticked() const {
    return checkBoxOk && checkBoxOk->activeSelf();
}

void Policy::OnStart() {
    // The intro checks the consent too, but may start after this screen.
    Init();
    // Init may just have deactivated the node. Going on would put a consent screen that is no
    // longer needed in the panel queue.
    if (!node().activeSelf()) return;
    if (agreeBtn) agree_ = agreeBtn->onClick.Join([this] { OnAgree(); });
    if (okBtn) ok_ = okBtn->onClick.Join([this] { OnOk(); });
    if (readPolicy)
        read_ = readPolicy->onClick.Join([this] { SystemServices::OpenUrl(privacyUrl); });
    if (uiAnim)
        PanelQueue::ShowInTurn(*uiAnim, PanelQueue::kConsentTurn, [this] { uiAnim->DoShow(); });
}

void Policy::OnAgree() {
    if (!checkBoxOk) return;
    const bool tick = !checkBoxOk->activeSelf();
    DrawOk(tick);
    checkBoxOk->SetActive(tick);
    if (tick && tickHint) tickHint->SetActive(false);
}

void Policy::OnOk() {
    // Only once: a second tap while the screen slides out stores nothing new.
    if (!ticked()) {
        // The hint stays up until OnAgree next sets the tick.
        if (tickHint) tickHint->SetActive(true);
        return;
    }
    if (confirmed_) return;
    // Never reset, so one confirm counts for the life of this screen.
    confirmed_ = true;
    if (uiAnim) uiAnim->DoHide();
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(ConstParam::Policy, 1);
    store.Flush();
}

}  // namespace dl
