#pragma once
// What the two ad networks draw their ads with: the game's own full-screen house-ad panels and a
// banner strip. The game implements it; the networks only ask it to show and wait for its answer.

#include <functional>
#include <string>

#include "platform/core/lifetime.h"

namespace dl {

// Which ad a panel shows, for its small print ("Test ad", the unit or placement).
struct AdInfo {
    std::string network;  // "A" or "B"
    std::string unit;     // the ad unit id (network A) or the placement id (network B)
    bool testMode = false;
};

enum class AdBannerPosition { Bottom, Top };

class AdPresenter {
public:
    enum class VideoEnd { Finished, Skipped };

    virtual ~AdPresenter() = default;

    // True while an interstitial or a video covers the screen; the networks show one at a time.
    virtual bool IsShowingFullScreen() const = 0;

    // A full-screen card with a close button. onClicked (may be empty) runs when the player
    // taps its call to action; onClosed runs once, when the player closes it.
    virtual void ShowInterstitial(const AdInfo& info, std::function<void()> onClicked,
                                  std::function<void()> onClosed) = 0;
    // A full-screen video of `seconds` with a visible countdown and a close button. onEnd runs
    // once: Finished when the countdown ran out, Skipped when the player closed it before.
    virtual void ShowRewardedVideo(const AdInfo& info, float seconds,
                                   std::function<void(VideoEnd)> onEnd) = 0;

    // A banner strip. `key` names one banner object; showing a key that is shown already keeps it
    // (and brings it to the front), hiding an unknown key does nothing.
    virtual void ShowBanner(const std::string& key, const AdInfo& info,
                            AdBannerPosition position) = 0;
    virtual void HideBanner(const std::string& key) = 0;

    // The presenter the networks use, or null. One bound to an owner is dropped when the owner
    // goes (a scene's panels that are torn down).
    static AdPresenter* Current();
    static void SetCurrent(AdPresenter* presenter);
    static void SetCurrent(AdPresenter* presenter, LifetimeWatch owner);
};

}  // namespace dl
