#pragma once
// Shows, of a panel's contents, the one that belongs to the game in play: the call to action
// says what the chosen game is about.

#include <array>

#include "platform/core/behaviour.h"

namespace dl {

class Node;

class ModeContent : public Behaviour {
public:
    std::array<Node*, 2> contents{};  // by PlayMode: the main mode's, the advance mode's

    // Activates the content of the mode in play and deactivates the other.
    void Show();
};

}  // namespace dl
