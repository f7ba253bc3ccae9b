/*
 * Fills one leaderboard row and derives its look from two inputs: the position picks the
 * background, and the rank text picks the text colour and the prize icon.
 */
#include "online/leaderboard_content.h"

#include <charconv>

#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void LeaderboardContent::Init(const std::string& rank, const std::string& userName,
                              const std::string& score, int color, bool verified) {
    if (verifiedSeal) verifiedSeal->SetActive(verified);
    if (rankTxt) rankTxt->text = rank;
    if (usernameTxt) usernameTxt->text = userName;
    if (scoreTxt) scoreTxt->text = score;
    if (bgImage) bgImage->color = color % 2 == 0 ? color1 : color2;

    int r = 0;
    const auto [end, ec] = std::from_chars(rank.data(), rank.data() + rank.size(), r);
    // The whole text must be a number from 1 up. "3" is ranked, while "3rd", "0" or an empty text
    // fall back to lastColor and the level-up icon, as rank 6 does.
    const bool ranked = ec == std::errc() && end == rank.data() + rank.size() && r >= 1;
    Color textColor = lastColor;
    if (ranked && r == 1) textColor = goldenColor;
    if (ranked && r == 2) textColor = silverColor;
    if (ranked && r == 3) textColor = bronzeColor;
    // Exactly one of the three conditions holds for a given rank, so refilling a row also removes
    // its former icon.
    if (paypalIcon) paypalIcon->SetActive(ranked && r <= 3);
    if (dollarIcon) dollarIcon->SetActive(ranked && (r == 4 || r == 5));
    if (levelUpIcon) levelUpIcon->SetActive(!ranked || r >= 6);
    for (Text* t : {rankTxt, usernameTxt, scoreTxt})
        if (t) t->color = textColor;
}

}  // namespace dl
