#include "main_mode/cannon_controller.h"

#include "platform/services/log.h"

namespace dl {

void CannonController::OnCreate() {
    Item::OnCreate();
    instance = this;
}

void CannonController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CannonController::OnShootDone() {
    Log::Debug("SHOOT");
    onShot.Invoke();
}

}  // namespace dl
