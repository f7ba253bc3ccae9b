#pragma once
// One leaderboard row: rank, name and score, coloured by rank, with its prize icon.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Image;
class Node;
class Text;

class LeaderboardContent : public Behaviour {
public:
    Text* rankTxt = nullptr;
    Text* usernameTxt = nullptr;
    Text* scoreTxt = nullptr;
    Image* bgImage = nullptr;
    Color goldenColor, silverColor, bronzeColor, lastColor;
    Color color1, color2;  // backgrounds of even and odd positions
    Node* paypalIcon = nullptr;
    Node* dollarIcon = nullptr;
    Node* levelUpIcon = nullptr;
    Node* verifiedSeal = nullptr;  // shown by a score the service replayed

    // color: the row's position from 0, which picks its background.
    void Init(const std::string& rank, const std::string& userName, const std::string& score,
              int color, bool verified = false);
};

}  // namespace dl
