#include "feedback/button_base.h"

#include "feedback/audio_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

namespace {
bool Check(const std::function<bool()>& hook) {
    return hook && hook();
}
bool Check(const std::function<bool(Node&)>& hook, Node& n) {
    return hook && hook(n);
}
void Run(const std::function<void(Node&)>& hook, Node& n) {
    if (hook) hook(n);
}
}  // namespace

void ButtonBase::ResetHooks() {
    isLane = {};
    isPlacedBlock = {};
    hasCurrentSpawning = {};
    preUseItem = {};
    onLaneDown = {};
    onLaneEnter = {};
    onLaneUp = {};
    onBlockUp = {};
}

void ButtonBase::OnEnable() {
    if (highLightObj) highLightObj->SetActive(isHightLight);
    CancelDelayed(shineTimer_);
    shineTimer_ = Repeat(kShineFirst, kShineEvery, [this] { DoHightLight(); });
}

void ButtonBase::OnDisable() {
    CancelDelayed(shineTimer_);
    shineTimer_ = 0;
}

void ButtonBase::DoHightLight() {
    if (!highLightObj) return;
    Tweens& tweens = scene().tweens();
    tweens.MoveX(*highLightObj, kShineFrom, 0, Space::Local);
    tweens.MoveX(*highLightObj, kShineTo, kShineDuration, Space::Local);
}

bool ButtonBase::NameHasLane() const {
    return node().name().find("Lane") != std::string::npos;
}

bool ButtonBase::IsLane() const {
    return NameHasLane() && Check(isLane, node());
}

void ButtonBase::OnPointerDown(const PointerEvent&) {
    if (!ignoreSound) AudioManager::OnButtonClick();
    if (IsLane()) Run(onLaneDown, node());
}

void ButtonBase::OnPointerEnter(const PointerEvent&) {
    if (IsLane()) Run(onLaneEnter, node());
}

void ButtonBase::OnPointerUp(const PointerEvent&) {
    if (NameHasLane() && Check(hasCurrentSpawning) && !Check(preUseItem)) Run(onLaneUp, node());
    if (Check(isPlacedBlock, node()) && Check(preUseItem)) Run(onBlockUp, node());
}

}  // namespace dl
