#pragma once
// The activation panel's screen controller; opened from the main menu or the not-activated
// notice.

#include "feedback/screen_base.h"
#include "platform/core/single_instance.h"

namespace dl {

class ActiveController : public ScreenBase, public SingleInstance<ActiveController> {
public:
    void DoShow();
};

}  // namespace dl
