#pragma once
// Keeps the player's items at the service: downloads them after login, uploads them at the end
// of every round, and claims the installation and daily gifts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class UpdateData : public Behaviour, public SingleInstance<UpdateData> {
public:
    void GetData();
    void SendData();  // only while someone is logged in
    void ReciverRegisterGift();
    void ReciverDailyGift();

protected:
    void OnCreate() override;

private:
    Routine GetDataFromServer();
    Routine SendDataToServer();
    Routine RegisterGift();
    Routine DailyGift();

    Subscription onLogin_;
    Subscription onRegisterReward_;
    Subscription onDailyReward_;
    Subscription onRoundOver_;
};

}  // namespace dl
