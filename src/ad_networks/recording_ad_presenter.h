#pragma once
// A presenter without panels for tests and headless runs: it records every ad it is asked to
// show, and closes, finishes or skips them when told (or by itself after a delay).

#include <functional>
#include <string>
#include <vector>

#include "ad_networks/ad_presenter.h"

namespace dl {

class RecordingAdPresenter : public AdPresenter {
public:
    enum class Kind { Interstitial, RewardedVideo };
    struct Shown {
        Kind kind;
        AdInfo info;
        float seconds = 0;  // the video's length
    };

    // With autoEnd set, an interstitial closes and a video finishes by itself after
    // autoSeconds (engine clock), so a headless run never waits on a player.
    bool autoEnd = false;
    float autoSeconds = 0;

    RecordingAdPresenter();
    ~RecordingAdPresenter() override;  // stops being the current presenter

    // Makes it the networks' presenter.
    void Install();

    bool IsShowingFullScreen() const override;
    void ShowInterstitial(const AdInfo& info, std::function<void()> onClicked,
                          std::function<void()> onClosed) override;
    void ShowRewardedVideo(const AdInfo& info, float seconds,
                           std::function<void(VideoEnd)> onEnd) override;
    void ShowBanner(const std::string& key, const AdInfo& info, AdBannerPosition position) override;
    void HideBanner(const std::string& key) override;

    // The player's side. Each does nothing when that kind of ad is not open.
    void CloseInterstitial();
    void ClickInterstitial();
    void FinishVideo();
    void SkipVideo();

    bool InterstitialOpen() const { return static_cast<bool>(onClosed_); }
    bool VideoOpen() const { return static_cast<bool>(onVideoEnd_); }
    const std::vector<Shown>& shown() const { return shown_; }
    // Ads shown of a kind, from one network ("A", "B") or any (empty).
    int Count(Kind kind, const std::string& network = {}) const;

    // Banners: the keys on screen, and how often each network was asked to show one.
    std::vector<std::string> VisibleBanners() const;
    bool BannerVisible(const std::string& network) const;  // a banner of network "A" or "B"
    int BannerShowCalls(const std::string& network = {}) const;
    void ClearRecords();

private:
    std::vector<Shown> shown_;
    struct Banner {
        std::string key;
        std::string network;
    };
    std::vector<Banner> banners_;           // back to front
    std::vector<std::string> bannerCalls_;  // network of each ShowBanner call
    std::function<void()> onClicked_;
    std::function<void()> onClosed_;
    std::function<void(VideoEnd)> onVideoEnd_;
    Lifetime lifetime_;
};

}  // namespace dl
