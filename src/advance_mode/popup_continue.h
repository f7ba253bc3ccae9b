#pragma once
// The continue rule of a lost advance game: clears rows 4 and 5 and plays on; its close ends
// the game with the lose popup.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class GameplayControl;

class PopupContinue : public Behaviour, public SingleInstance<PopupContinue> {
public:
    // The grid it acts on, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    Button* playOnButton = nullptr;
    Button* noThankButton = nullptr;

    void Continue();
    void PlayOn();
    void NoThank();
    void Close();

protected:
    void OnCreate() override;

private:
    Subscription playOn_, noThank_;
};

}  // namespace dl
