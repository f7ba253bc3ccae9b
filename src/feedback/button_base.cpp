/*
 * Plays a click on press and repeats a shine sweep while the component is enabled, with
 * shineTimer_ linking OnEnable to OnDisable.
 */
#include "feedback/button_base.h"

#include "feedback/audio_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

void ButtonBase::OnEnable() {
    if (highLightObj) highLightObj->SetActive(isHightLight);
    CancelDelayed(shineTimer_);
    // The first sweep comes after 1 s, then one every 2 s, so each 1 s sweep ends before the next
    // begins.
    shineTimer_ = Repeat(kShineFirst, kShineEvery, [this] { DoHightLight(); });
}

void ButtonBase::OnDisable() {
    CancelDelayed(shineTimer_);
    shineTimer_ = 0;
}

void ButtonBase::DoHightLight() {
    if (!highLightObj) return;
    Tweens& tweens = scene().tweens();
    // The zero-length move returns the strip to -512; without it the second sweep would start at
    // 512, where the first ended.
    tweens.MoveX(*highLightObj, kShineFrom, 0, Space::Local);
    tweens.MoveX(*highLightObj, kShineTo, kShineDuration, Space::Local);
}

void ButtonBase::OnPointerDown(const PointerEvent&) {
    if (!ignoreSound) AudioManager::OnButtonClick();
}

void ButtonBase::OnPointerEnter(const PointerEvent&) {}

void ButtonBase::OnPointerUp(const PointerEvent&) {}

}  // namespace dl
