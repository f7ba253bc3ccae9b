/*
 * Logs the end of the shot animation, then raises onShot for its subscribers to act on.
 */
#include "main_mode/cannon_controller.h"

#include "platform/services/log.h"

namespace dl {

void CannonController::OnCreate() {
    Item::OnCreate();
}

void CannonController::OnDestroy() {}

void CannonController::OnShootDone() {
    Log::Debug("SHOOT");
    onShot.Invoke();
}

}  // namespace dl
