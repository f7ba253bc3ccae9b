#pragma once
// The start-level menu: level 5 x i + 5 for button i, chosen only once the saved record has
// reached it; its play button starts a game.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class GameplayControl;
class Node;
class Text;

class PopupMenu : public Behaviour {
public:
    // The grid it acts on, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    std::vector<Node*> listButtonSelectedObjs;  // one selection mark per level button
    std::vector<Button*> levelButtons;          // button i chooses level 5 x i + 5
    std::vector<Node*> listLockObjs;            // a lock over each level not reached yet
    Button* playButton = nullptr;
    Text* tHint = nullptr;  // what the menu says; a tap on a locked level says why

    static constexpr const char* kHintText = "Reach a level to unlock it";

    static int LevelOf(int id) { return 5 * id + 5; }

    void SelectStartFrom(int id);
    void Play();
    void Setting() {}
    void Sound() {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;

private:
    std::vector<Subscription> buttons_;
};

}  // namespace dl
