#pragma once
// The star-rating panel: the player picks one to five stars and confirms.

#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class StarRate;
class UIAnimation;

// Four or five stars mark the game as rated ("Rate" = 1) and open the store page as the
// thank-you panel slides in; fewer stars show an interstitial once it has slid in. Either way
// the rating panel then slides out. The choice stays selected for the next time it opens.
class RateController : public ScreenBase, public SingleInstance<RateController> {
public:
    UIAnimation* thanksPanel = nullptr;
    Button* rateNowBtn = nullptr;     // its first child's image is grey until a star is chosen
    std::vector<StarRate*> starsBtn;  // first = one star
    int rateIndex = 0;                // 0: no star chosen yet

    std::string storeUrl;  // the game's store page, a setting of the build
    Color chosenColor = Color::White();
    Color unchosenColor = Color::Rgba(108, 111, 147);

    static constexpr int kStarsThatRate = 4;  // this many stars or more count as rated

    // The chosen number of stars of the panel (0 while there is no panel).
    static int totalStar();
    // Chooses a number of stars and lights the confirm button.
    static void SetTotalStar(int stars);
    // Paints the stars for totalStar.
    static void DoShowRate();

    // Forgets the instance (scene teardown).

    // The confirm button's action.
    void OnRateNow();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void PaintRateNow(Color color);

    bool confirming_ = false;  // between a confirm and the end of the slide-out

private:
    Subscription onRateNow_;
};

}  // namespace dl
