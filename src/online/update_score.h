#pragma once
// Uploads the score of each finished main-mode round through the upload queue (so a service
// that is down loses none), then asks for the day's leaderboard.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class UpdateScore : public Behaviour, public SingleInstance<UpdateScore> {
public:
    // At a round's end: a logged-in player's main-mode score goes up first; otherwise (a guest,
    // or an advance-mode round, whose score is not the main mode's) the leaderboard comes at
    // once.
    void OnGameStateChange();
    void SendScore();

protected:
    void OnCreate() override;

private:
    Subscription onRoundOver_;
    Subscription onSettled_;
    bool refreshDue_ = false;  // the round's leaderboard waits for its score's attempt
};

}  // namespace dl
