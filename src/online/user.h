#pragma once
// The logged-in player's user record.

#include <string>

#include "online/today_highest_score.h"

namespace dl {

struct User {
    int id = 0;
    std::string username;
    std::string email;
    int status = 0;
    std::string token;
    TodayHighestScore today_highest_score;
    int installation_gift = 0;
    int daily_gift = 0;
};

}  // namespace dl
