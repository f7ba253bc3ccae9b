#pragma once
// Uploads the score of each finished main-mode round, then asks for the day's leaderboard.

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
    Routine UpdateScoreToServer(int score);
    Subscription onRoundOver_;
};

}  // namespace dl
