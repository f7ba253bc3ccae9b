#pragma once
// The mode-selection screen: the player picks the main mode or the advance mode and is led
// through the call to action to play.

#include "feedback/screen_base.h"
#include "main_mode/play_mode.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class UIAnimation;

class ModeSelectionController : public ScreenBase {
public:
    // The mode the play screen runs: 0 the main mode, 1 the advance mode; 0 at launch. It is
    // the very field the boards and the play-screen panels read (they sit below the menus and
    // know it as PlayMode::mode), so the two can never disagree.
    static inline auto& mode = PlayMode::mode;

    // Seconds the call-to-action panel holds, counted from the start of its slide-in.
    static constexpr float kCallToActionHold = 3;

    UIAnimation* bannerCTAUIanim = nullptr;
    Button* classicBtn = nullptr;
    Button* advanceBtn = nullptr;
    // Back to the main menu: without it a guest who came here could never go home again.
    Button* backBtn = nullptr;
    UIAnimation* mainMenuAnim = nullptr;  // the main menu the back button returns to
    UIAnimation* rateAnim = nullptr;      // the home rate strip, back with the menu

    // Slides the call-to-action panel in, slides it out 3 s after its slide began and raises
    // actionOnPrePlay once it is out. The delayed call belongs to owner.
    static void ShowCallToAction(Behaviour& owner, UIAnimation& callToAction);

    // The mode buttons' action: sets mode and leads to play. Taps after the first, until the
    // screen is shown again, do nothing.
    void Choose(int chosen);
    void Back();

protected:
    void OnStart() override;

private:
    Subscription classic_;
    Subscription advance_;
    Subscription back_;
    bool leaving_ = false;
};

}  // namespace dl
