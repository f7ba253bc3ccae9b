#pragma once
// The game a leaderboard entry belongs to (not read by the game).

#include <string>

namespace dl {

struct Game {
    int id = 0;
    std::string name;
};

}  // namespace dl
