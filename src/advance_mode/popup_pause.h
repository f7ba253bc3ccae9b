#pragma once
// The advance mode's own pause popup: resume, replay or leave for the start-level menu.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class GameplayControl;
class Text;

class PopupPause : public Behaviour {
public:
    // The grid it acts on, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    Text* tScore = nullptr;
    Button* continueButton = nullptr;
    Button* replayButton = nullptr;
    Button* menuButton = nullptr;

    void Continue();
    void Replay();
    void GotoMenu();

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    Subscription continue_, replay_, menu_;
};

}  // namespace dl
