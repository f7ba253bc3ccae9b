#pragma once
// Builds the rating panel, the thank-you panel, the home-screen rate panel, the other-games page
// and the screenshot share.

#include "menus/build_settings.h"

namespace dl {

class Node;
class OtherGameManager;
class RateController;
class Rating;
class Scene;
class ShareManager;
class ThankYou;
class UIAnimation;

// What the other screens wire up: the game-over panel offers `ratePanel`, the settings panel
// opens it too, and the share buttons call `share->Share()`.
struct RatingScreens {
    RateController* rateController = nullptr;
    UIAnimation* ratePanel = nullptr;
    ThankYou* thankYou = nullptr;
    Rating* homeRating = nullptr;
    OtherGameManager* otherGames = nullptr;
    ShareManager* share = nullptr;
};

// Node paths a player (or the play bot) taps, under the canvas (the scene's "PanelCanvas"); each
// panel's first child "Content" is what slides in and out:
//   HomeRatePanel/Content/RateButton     opens the store page (under homeCanvas when given)
//   HomeRatePanel/Content/CloseButton    puts the home rate strip away
//   RatePanel/Content/Stars/Star1..Star5 the stars
//   RatePanel/Content/RateNowButton      confirms the rating
//   RatePanel/Content/CloseButton        closes the rating panel without rating
//   ThankYouPanel/Content/OkButton       closes the thank-you panel
//   OtherGamesPage/Content/OkButton      closes the other-games page (an interstitial follows)
//
// Builds into canvas, in drawing order: home rate panel, rating panel, thank-you panel,
// other-games page (on top, as it greets the player at start). The home rate panel goes into
// homeCanvas instead when one is given (the scene puts it on the home screen's canvas, under
// the settings panel). Call it while the scene is being authored (it authors itself when
// called outside).
RatingScreens BuildRatingScreens(Scene& scene, Node& canvas, const BuildSettings& settings = {},
                                 Node* homeCanvas = nullptr);

}  // namespace dl
