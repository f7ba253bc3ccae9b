#pragma once
// Closes a lost advance game: clears the grid, keeps the best score and the highest level in
// the saved record, and offers a new game or the start-level menu.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class GameplayControl;
class Text;

class PopupLose : public Behaviour {
public:
    // The grid it acts on, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    Text* tScore = nullptr;
    Text* tBest = nullptr;
    Button* playButton = nullptr;
    Button* homeButton = nullptr;

    void Play();
    void Home();
    void Mail();
    void Rank();
    void Share();

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    Subscription play_, home_;
};

}  // namespace dl
