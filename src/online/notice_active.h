#pragma once
// Asks a logged-in player whose account is not yet activated to activate it.

#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class UIAnimation;

class NoticeActive : public ScreenBase {
public:
    UIAnimation* activeAnim = nullptr;
    Button* activeBtn = nullptr;

protected:
    void OnCreate() override;

private:
    std::vector<Subscription> subscriptions_;
};

}  // namespace dl
