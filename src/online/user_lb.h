#pragma once
// The player of a leaderboard entry; the game reads only the name.

#include <string>

namespace dl {

struct UserLB {
    int id = 0;
    std::string username;
    std::string email;  // never read
    std::string token;  // never read
};

}  // namespace dl
