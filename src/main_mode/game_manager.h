#pragma once
// Holds the game events that connect the boards with the screens around them.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class GameManager : public Behaviour, public SingleInstance<GameManager> {
public:
    static inline ClassWideEvent<> actionOnResartGame;
    static inline ClassWideEvent<> actionOnGoHome;
    static inline ClassWideEvent<> actionOnPrePlay;
    static inline ClassWideEvent<> actionOnReviveChance;
    static inline ClassWideEvent<> actionOnGameOver;

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
