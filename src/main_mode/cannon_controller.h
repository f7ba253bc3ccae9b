#pragma once
// The cannon item: its shot animation ends by announcing the shot.

#include "main_mode/item.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class CannonController : public Item, public SingleInstance<CannonController> {
public:
    Event<> onShot;

    // Called by the event at the end of the shot animation.
    void OnShootDone();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
