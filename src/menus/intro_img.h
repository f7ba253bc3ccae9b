#pragma once
// The splash over everything at launch: it holds, fades out, starts the background music and
// removes itself.

#include "feedback/screen_base.h"
#include "platform/core/single_instance.h"

namespace dl {

class Policy;

// While the splash is up the launch panels wait behind it (PanelQueue is held), so the consent
// screen and the other-games page only come in once the splash has gone. `instance` is set for
// as long as the splash exists.
class IntroImg : public ScreenBase, public SingleInstance<IntroImg> {
public:
    float timeIntro = 3;  // seconds the splash holds before it fades
    Policy* policyScreen = nullptr;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    bool holding_ = false;
};

}  // namespace dl
