#pragma once
// The account's best score of the day as the web service sends it (all fields are text).

#include <string>

namespace dl {

struct TodayHighestScore {
    std::string id;
    std::string game_id;
    std::string user_id;
    std::string score;  // decimal digits; empty counts as 0
    std::string date;
};

}  // namespace dl
