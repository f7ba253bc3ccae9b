#pragma once
// Draws the ad networks' ads as the game's own house ads: an interstitial card with a close
// button, a rewarded video with a visible countdown (closing it early skips it), and a banner
// strip, all on the ads canvas above everything else.

#include <functional>
#include <string>
#include <vector>

#include "ad_networks/ad_presenter.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace dl {

class Button;
class Image;
class Node;
class Text;
class UIAnimation;

class HouseAdPresenter : public Behaviour, public AdPresenter {
public:
    // One of our games an ad promotes.
    struct Promo {
        std::string title;
        std::string tagline;
        std::string icon;  // sprite path
        std::string url;   // opened by the call to action; empty: none
    };
    std::vector<Promo> promos;  // shown in turn

    // Interstitial: a card sliding in over a dimming cover.
    UIAnimation* interstitialAnim = nullptr;
    Image* interstitialIcon = nullptr;
    Text* interstitialTitle = nullptr;
    Text* interstitialTagline = nullptr;
    Text* interstitialSmallPrint = nullptr;
    Button* interstitialActionBtn = nullptr;
    Button* interstitialCloseBtn = nullptr;

    // Rewarded video: the player's screen with the countdown and its bar.
    UIAnimation* videoAnim = nullptr;
    Node* videoStage = nullptr;  // what the video shows, moved while it plays
    Image* videoIcon = nullptr;
    Text* videoTitle = nullptr;
    Text* videoCountdownTxt = nullptr;
    Image* videoProgress = nullptr;  // fills from the left as the video plays
    Text* videoHint = nullptr;
    Text* videoSmallPrint = nullptr;
    Button* videoCloseBtn = nullptr;

    // Banner: one strip at the bottom (or top) of the canvas, showing the newest banner.
    Node* banner = nullptr;
    Image* bannerIcon = nullptr;
    Text* bannerTitle = nullptr;
    Text* bannerTagline = nullptr;
    Text* bannerSmallPrint = nullptr;
    float bannerHeight = 110;

    static constexpr const char* kVideoHint = "Watch to the end to get your reward";
    static constexpr const char* kVideoDone = "Reward earned!";

    bool IsShowingFullScreen() const override;
    void ShowInterstitial(const AdInfo& info, std::function<void()> onClicked,
                          std::function<void()> onClosed) override;
    void ShowRewardedVideo(const AdInfo& info, float seconds,
                           std::function<void(VideoEnd)> onEnd) override;
    void ShowBanner(const std::string& key, const AdInfo& info, AdBannerPosition position) override;
    void HideBanner(const std::string& key) override;

    // The seconds the open video still has to play (0 when none is playing).
    float videoRemaining() const { return videoPlaying_ ? remaining_ : 0; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct BannerEntry {
        std::string key;
        AdInfo info;
        AdBannerPosition position;
        size_t promo;
    };
    const Promo& NextPromo();
    static std::string SmallPrint(const AdInfo& info);
    void CloseInterstitial();
    void OnVideoClose();
    void EndVideo(VideoEnd end);
    void ShowCountdown();
    void RefreshBanner();

    size_t nextPromo_ = 0;
    std::string openUrl_;
    std::function<void()> onClicked_;
    std::function<void()> onClosed_;
    bool interstitialOpen_ = false;
    bool interstitialClosing_ = false;

    std::function<void(VideoEnd)> onVideoEnd_;
    bool videoOpen_ = false;
    bool videoPlaying_ = false;  // the countdown runs (after the slide-in)
    bool videoEnding_ = false;   // sliding out
    float length_ = 0;
    float remaining_ = 0;
    float playTime_ = 0;
    Vec2 stageBase_{0, 0};

    std::vector<BannerEntry> banners_;  // back to front

private:
    Subscription onInterstitialClose_;
    Subscription onInterstitialAction_;
    Subscription onVideoClose_;
};

}  // namespace dl
