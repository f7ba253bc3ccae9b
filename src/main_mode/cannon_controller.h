#pragma once
// The cannon item: its shot animation ends by announcing the shot.

#include "main_mode/item.h"
#include "platform/core/event.h"

namespace dl {

class CannonController : public Item {
public:
    static inline CannonController* instance = nullptr;
    Event<> onShot;

    // Called by the event at the end of the shot animation.
    void OnShootDone();

    static void ResetStatics() { instance = nullptr; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
