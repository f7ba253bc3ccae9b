#pragma once
// Holds the player's session: whether someone is logged in, their records and the session events.

#include "online/root.h"
#include "online/user_item_data.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

// Only what the game's statistics read for now; requests and parsing come with the account
// screens.
class Manager : public Behaviour, public SingleInstance<Manager> {
public:
    static inline ClassWide<bool> isLogedIn{false};
    // Raised after a successful login, once the user record is stored.
    static inline ClassWideEvent<> ActionOnLoginDone;

    Root sesionData;       // the parsed login answer
    UserItemData allData;  // coins and power-up stock kept by the service

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
