/*
 * Plays the networks' ads on the game's own UI and reports back through the callbacks they pass
 * in. An interstitial and a video share one gate, IsShowingFullScreen, so only one of them is open
 * at a time; their callbacks are held until the panel has slid out, then called once. The video's
 * countdown is driven by OnUpdate between slide-in and EndVideo. Banners are independent of that
 * gate: they form a stack whose last entry is drawn. Widgets are optional, and without an
 * animation a panel's steps run at once.
 */
#include "ads/house_ad_presenter.h"

#include <algorithm>
#include <cmath>

#include "feedback/ui_animation.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/services/log.h"
#include "platform/services/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
constexpr float kCanvasHalfHeight = 960;
}  // namespace

void HouseAdPresenter::OnCreate() {
    AdPresenter::SetCurrent(this, Watch());
    if (interstitialCloseBtn)
        onInterstitialClose_ = interstitialCloseBtn->onClick.Join([this] { CloseInterstitial(); });
    if (interstitialActionBtn)
        onInterstitialAction_ = interstitialActionBtn->onClick.Join([this] {
            // The button can still be pressed while the card slides out; such a press neither
            // opens the link nor counts as a click.
            if (!interstitialOpen_ || interstitialClosing_) return;
            if (!openUrl_.empty()) SystemServices::OpenUrl(openUrl_);
            if (onClicked_) onClicked_();
        });
    if (videoCloseBtn) onVideoClose_ = videoCloseBtn->onClick.Join([this] { OnVideoClose(); });
    if (banner) banner->SetActive(false);
    // The rest position is kept so that the bobbing is an offset from it and never accumulates.
    if (videoStage) stageBase_ = videoStage->anchoredPosition();
}

void HouseAdPresenter::OnDestroy() {
    // Another presenter may have taken over since OnCreate; it must not be unregistered here.
    if (AdPresenter::Current() == this) AdPresenter::SetCurrent(nullptr);
}

bool HouseAdPresenter::IsShowingFullScreen() const {
    return interstitialOpen_ || videoOpen_;
}

const HouseAdPresenter::Promo& HouseAdPresenter::NextPromo() {
    static const Promo kNone{"Doublane", "Merge the numbers, climb the lanes", "ui/logo_mark.svg",
                             ""};
    if (promos.empty()) return kNone;
    // Interstitials, videos and new banners draw from this one counter. With three promos the
    // indices run 0, 1, 2, 0.
    const Promo& p = promos[nextPromo_ % promos.size()];
    ++nextPromo_;
    return p;
}

std::string HouseAdPresenter::SmallPrint(const AdInfo& info) {
    // Which network and unit is for whoever tests the ads; a player reads nothing of it.
    if (!info.testMode) return "";
    return "Test ad - network " + info.network + " - " + info.unit;
}

// ---- Interstitial ----

void HouseAdPresenter::ShowInterstitial(const AdInfo& info, std::function<void()> onClicked,
                                        std::function<void()> onClosed) {
    if (IsShowingFullScreen()) {
        // The networks never ask while one is open; should one, it ends at once, unseen.
        Log::Warning("House ads: an ad is open already; interstitial " + info.unit + " not shown");
        // Returning before any member is assigned leaves the open ad's callbacks intact. The
        // refused request still gets its closed call, so its caller is not left waiting.
        Delay(0, [closed = std::move(onClosed)] {
            if (closed) closed();
        });
        return;
    }
    const Promo& promo = NextPromo();
    if (interstitialIcon) interstitialIcon->sprite = promo.icon;
    if (interstitialTitle) interstitialTitle->text = promo.title;
    if (interstitialTagline) interstitialTagline->text = promo.tagline;
    if (interstitialSmallPrint) interstitialSmallPrint->text = SmallPrint(info);
    openUrl_ = promo.url;
    onClicked_ = std::move(onClicked);
    onClosed_ = std::move(onClosed);
    interstitialOpen_ = true;
    interstitialClosing_ = false;
    if (interstitialAnim) interstitialAnim->DoShow();
}

void HouseAdPresenter::CloseInterstitial() {
    if (!interstitialOpen_ || interstitialClosing_) return;
    // Blocks a second close during the slide, so onClosed_ is reported once.
    interstitialClosing_ = true;
    auto done = [this] {
        interstitialOpen_ = false;
        interstitialClosing_ = false;
        onClicked_ = {};
        // State is reset and the callback moved to a local before the call, because the callback
        // may show another ad at once: that ad must pass the gate, and its new callbacks must not
        // be wiped afterwards.
        std::function<void()> closed = std::move(onClosed_);
        onClosed_ = {};
        if (closed) closed();
    };
    if (interstitialAnim) {
        interstitialAnim->DoHide(done);
    } else {
        done();
    }
}

// ---- Rewarded video ----

void HouseAdPresenter::ShowRewardedVideo(const AdInfo& info, float seconds,
                                         std::function<void(VideoEnd)> onEnd) {
    if (IsShowingFullScreen()) {
        Log::Warning("House ads: an ad is open already; video " + info.unit + " not shown");
        Delay(0, [end = std::move(onEnd)] {
            // A refused video ends as Skipped, never as Finished.
            if (end) end(VideoEnd::Skipped);
        });
        return;
    }
    const Promo& promo = NextPromo();
    if (videoIcon) videoIcon->sprite = promo.icon;
    if (videoTitle) videoTitle->text = promo.title;
    if (videoHint) videoHint->text = kVideoHint;
    if (videoSmallPrint) videoSmallPrint->text = SmallPrint(info);
    onVideoEnd_ = std::move(onEnd);
    videoOpen_ = true;
    videoPlaying_ = false;
    videoEnding_ = false;
    // The minimum of half a second also keeps ShowCountdown from dividing by zero.
    length_ = std::max(0.5f, seconds);
    remaining_ = length_;
    playTime_ = 0;
    ShowCountdown();
    // The video plays once it is on screen.
    if (videoAnim) {
        // The slide is owned by the video's panel, a child of this presenter: it ends with it.
        videoAnim->DoShow({}, [this] {
            // If the player closes the video during the slide-in, this late call must not start
            // the countdown again.
            if (videoOpen_ && !videoEnding_) videoPlaying_ = true;
        });
    } else {
        videoPlaying_ = true;
    }
}

void HouseAdPresenter::OnUpdate() {
    if (!videoPlaying_) return;
    // Unscaled time keeps the video running when the game's time scale is 0.
    const float dt = Time::unscaledDeltaTime();
    remaining_ -= dt;
    playTime_ += dt;
    if (videoStage) {
        // The promo bobs while it plays.
        videoStage->SetAnchoredPosition(
            {stageBase_.x, stageBase_.y + std::sin(playTime_ * 3.f) * 36.f});
    }
    // The small tolerance ends the video on a rounding leftover instead of running one more frame.
    if (remaining_ <= 1e-4f) {
        remaining_ = 0;
        ShowCountdown();
        EndVideo(VideoEnd::Finished);
        return;
    }
    ShowCountdown();
}

void HouseAdPresenter::ShowCountdown() {
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. The tolerance makes
    // 5.00005 read 5, not 6.
    if (videoCountdownTxt)
        videoCountdownTxt->text = std::to_string(static_cast<int>(std::ceil(remaining_ - 1e-4f)));
    if (videoProgress) videoProgress->fillAmount = std::clamp(1.f - remaining_ / length_, 0.f, 1.f);
}

void HouseAdPresenter::OnVideoClose() {
    // Once the video is ending the button is ignored, so a finished video cannot turn into a
    // skipped one during its slide-out.
    if (!videoOpen_ || videoEnding_) return;
    EndVideo(VideoEnd::Skipped);
}

void HouseAdPresenter::EndVideo(VideoEnd end) {
    videoPlaying_ = false;
    videoEnding_ = true;
    if (end == VideoEnd::Finished && videoHint) videoHint->text = kVideoDone;
    auto done = [this, end] {
        videoOpen_ = false;
        videoEnding_ = false;
        std::function<void(VideoEnd)> callback = std::move(onVideoEnd_);
        onVideoEnd_ = {};
        if (callback) callback(end);
    };
    if (videoAnim) {
        videoAnim->DoHide(done);
    } else {
        done();
    }
}

// ---- Banner ----

void HouseAdPresenter::ShowBanner(const std::string& key, const AdInfo& info,
                                  AdBannerPosition position) {
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const BannerEntry& b) { return b.key == key; });
    size_t promo = 0;
    if (it != banners_.end()) {
        promo = it->promo;  // the same banner keeps its picture
        // Showing a known key again moves it to the front with its new info and position: A, B
        // becomes B, A.
        banners_.erase(it);
    } else {
        promo = promos.empty() ? 0 : nextPromo_++ % promos.size();
    }
    banners_.push_back({key, info, position, promo});
    RefreshBanner();
}

void HouseAdPresenter::HideBanner(const std::string& key) {
    // An unknown key removes nothing. Removing the front banner uncovers the one shown before it.
    std::erase_if(banners_, [&](const BannerEntry& b) { return b.key == key; });
    RefreshBanner();
}

void HouseAdPresenter::RefreshBanner() {
    if (!banner) return;
    if (banners_.empty()) {
        banner->SetActive(false);
        return;
    }
    const BannerEntry& front = banners_.back();
    if (!promos.empty()) {
        // The index is wrapped again because promos is public and may have shrunk since it was
        // stored.
        const Promo& p = promos[front.promo % promos.size()];
        if (bannerIcon) bannerIcon->sprite = p.icon;
        if (bannerTitle) bannerTitle->text = p.title;
        if (bannerTagline) bannerTagline->text = p.tagline;
    }
    if (bannerSmallPrint) bannerSmallPrint->text = SmallPrint(front.info);
    // Centres the strip against the canvas edge: at height 110, y is 960 - 55 = 905, negated for
    // the bottom.
    const float y = kCanvasHalfHeight - bannerHeight / 2;
    banner->SetAnchoredPosition({0, front.position == AdBannerPosition::Top ? y : -y});
    banner->SetActive(true);
}

}  // namespace dl
