#pragma once
// When the window loses the focus or is minimised (or a phone sends the app to the background),
// the round in play pauses with its pause panel and the store is written to disk.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class FocusPause : public Behaviour {
protected:
    void OnStart() override;

private:
    Subscription focusLost_;
};

}  // namespace dl
