#pragma once
// Holds the game events that connect the boards with the screens around them.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class GameManager : public Behaviour {
public:
    static inline GameManager* instance = nullptr;
    static inline Event<> actionOnResartGame;
    static inline Event<> actionOnGoHome;
    static inline Event<> actionOnPrePlay;
    static inline Event<> actionOnReviveChance;
    static inline Event<> actionOnGameOver;

    static void ResetStatics();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
