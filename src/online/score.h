#pragma once
// One leaderboard entry: its position in the list is its rank.

#include "online/game.h"
#include "online/user_lb.h"

namespace dl {

struct Score {
    int id = 0;
    Game game;
    int score = 0;
    int level = 0;
    UserLB user;
    bool verified = false;  // the service replayed the round (older services never say so)
};

}  // namespace dl
