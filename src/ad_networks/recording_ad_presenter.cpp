/*
 * Stands in for the game's panels by keeping the callbacks of the open ad and a log of what was
 * asked for. An ad counts as open exactly while its end callback is stored: the Show methods store
 * it, and the closing, finishing and skipping methods take it out and run it. Banners have no
 * callbacks, just a list ordered from back to front.
 */
#include "ad_networks/recording_ad_presenter.h"

#include <algorithm>

#include "ad_networks/ad_clock.h"

namespace dl {

RecordingAdPresenter::RecordingAdPresenter() = default;

RecordingAdPresenter::~RecordingAdPresenter() {
    lifetime_.End();
    // Also covers a presenter that was set without an owner, which no watch would drop.
    if (AdPresenter::Current() == this) AdPresenter::SetCurrent(nullptr);
}

void RecordingAdPresenter::Install() {
    AdPresenter::SetCurrent(this, lifetime_.Watch());
}

bool RecordingAdPresenter::IsShowingFullScreen() const {
    return InterstitialOpen() || VideoOpen();
}

void RecordingAdPresenter::ShowInterstitial(const AdInfo& info, std::function<void()> onClicked,
                                            std::function<void()> onClosed) {
    shown_.push_back({Kind::Interstitial, info, 0});
    // A second call replaces the callbacks of an ad still open, so check IsShowingFullScreen()
    // first.
    onClicked_ = std::move(onClicked);
    onClosed_ = std::move(onClosed);
    if (autoEnd) AdClock::After(lifetime_.Watch(), autoSeconds, [this] { CloseInterstitial(); });
}

void RecordingAdPresenter::ShowRewardedVideo(const AdInfo& info, float seconds,
                                             std::function<void(VideoEnd)> onEnd) {
    shown_.push_back({Kind::RewardedVideo, info, seconds});
    onVideoEnd_ = std::move(onEnd);
    if (autoEnd) AdClock::After(lifetime_.Watch(), autoSeconds, [this] { FinishVideo(); });
}

void RecordingAdPresenter::ShowBanner(const std::string& key, const AdInfo& info,
                                      AdBannerPosition) {
    bannerCalls_.push_back(info.network);
    // Removing the key first keeps one entry per key and lets a repeated show move it to the
    // front.
    HideBanner(key);
    banners_.push_back({key, info.network});  // the newest is in front
}

void RecordingAdPresenter::HideBanner(const std::string& key) {
    std::erase_if(banners_, [&](const Banner& b) { return b.key == key; });
}

std::vector<std::string> RecordingAdPresenter::VisibleBanners() const {
    std::vector<std::string> keys;
    for (const Banner& b : banners_) keys.push_back(b.key);
    return keys;
}

void RecordingAdPresenter::CloseInterstitial() {
    if (!onClosed_) return;
    // Taken out before the call, so the ad already counts as closed inside the callback, which may
    // show the next one without its new callbacks being wiped afterwards.
    std::function<void()> closed = std::move(onClosed_);
    onClosed_ = {};
    onClicked_ = {};
    closed();
}

void RecordingAdPresenter::ClickInterstitial() {
    if (onClicked_) {
        // Runs a copy, because the handler may close the ad and so clear onClicked_ while it is
        // running.
        std::function<void()> clicked = onClicked_;
        clicked();
    }
}

void RecordingAdPresenter::FinishVideo() {
    if (!onVideoEnd_) return;
    std::function<void(VideoEnd)> end = std::move(onVideoEnd_);
    onVideoEnd_ = {};
    end(VideoEnd::Finished);
}

void RecordingAdPresenter::SkipVideo() {
    if (!onVideoEnd_) return;
    std::function<void(VideoEnd)> end = std::move(onVideoEnd_);
    onVideoEnd_ = {};
    end(VideoEnd::Skipped);
}

int RecordingAdPresenter::Count(Kind kind, const std::string& network) const {
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(), [&](const Shown& s) {
        return s.kind == kind && (network.empty() || s.info.network == network);
    }));
}

bool RecordingAdPresenter::BannerVisible(const std::string& network) const {
    return std::any_of(banners_.begin(), banners_.end(),
                       [&](const Banner& b) { return b.network == network; });
}

int RecordingAdPresenter::BannerShowCalls(const std::string& network) const {
    return static_cast<int>(
        std::count_if(bannerCalls_.begin(), bannerCalls_.end(),
                      [&](const std::string& n) { return network.empty() || n == network; }));
}

// Clears the history only; open ads and visible banners stay.
void RecordingAdPresenter::ClearRecords() {
    shown_.clear();
    bannerCalls_.clear();
}

}  // namespace dl
