// The house ads on their own canvas above everything, and the ad wrappers with their settings.
#include "app/build_ads.h"

#include <vector>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_network_b.h"
#include "ads/ad_rewards.h"
#include "ads/ads_control.h"
#include "ads/ads_manager.h"
#include "ads/house_ad_presenter.h"
#include "ads/kestrel_ads_initialize.h"
#include "ads/reward_type.h"
#include "app/ad_bonus_video.h"
#include "app/authoring_kit.h"
#include "app/game_ad_grants.h"
#include "app/palette.h"
#include "feedback/ui_animation.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "panels/revive_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// Creates the house-ad canvas and the ad wrappers, and fills their public fields from the two
// settings structs. BuildAds configures the networks and installs the reward hooks first, then
// authors everything between BeginAuthoring and EndAuthoring. The three panel builders share one
// canvas and one presenter: each creates its nodes and leaves pointers to them in the presenter.
// Titles, taglines and small print start empty, and no button gets a click handler here. The
// constant below is the duration both full-screen ads animate with.
constexpr float kSlideSeconds = 0.4f;

// The small gold "AD" badge every house ad carries.
void AdBadge(Node& parent, Vec2 size, Vec2 at) {
    Node& badge = kit::Box(parent, "AdBadge", size, at);
    Image& face = badge.Add<Image>(palette::ToColor(palette::gold));
    // Half the height rounds both ends completely: the banner's 76 x 40 badge gets a radius of 20.
    // The font follows the height too, 22 for that badge.
    face.cornerRadius = size.y / 2;
    face.raycastTarget = false;
    kit::Label(badge, "Text", "AD", size.y * 0.55f, palette::textOnGold, size, {0, 0});
}

// The animation sits on the panel's root rather than on its card, so the backdrop and the content
// belong to the same show and hide.
UIAnimation& Slide(Node& root) {
    UIAnimation& anim = root.Add<UIAnimation>();
    anim.timeAnimation = kSlideSeconds;
    return anim;
}

void BuildBanner(Node& canvas, HouseAdPresenter& p) {
    // The height comes from the presenter, so the strip and the presenter cannot disagree about
    // it. The strip, its edge and its icon are all placed from this value.
    const float h = p.bannerHeight;
    // The canvas is 1920 high with its origin in the middle, so -960 is the bottom edge and half
    // the height lifts the strip to stand on it. A height of 160 would put the centre at -880.
    Node& strip = kit::Box(canvas, "Banner", {1080, h}, {0, -960 + h / 2});
    Image& face = strip.Add<Image>(palette::ToColor(palette::panel));
    face.raycastTarget =
        false;  // a house banner has nothing to tap; the game below keeps its touches
    kit::Picture(strip, "Edge", "", {1080, 6}, {0, h / 2 - 3},
                 palette::ToColor(palette::panelEdge));
    p.banner = &strip;
    // A square with 10 units free above and below, its left edge 20 units in from the strip's. Its
    // right edge falls at h - 540, while the texts start at -390 whatever the height, so a taller
    // strip brings the icon closer to them.
    p.bannerIcon = &kit::Picture(strip, "Icon", "icons/other_game_hex.svg", {h - 20, h - 20},
                                 {-540 + 20 + (h - 20) / 2, 0});
    p.bannerTitle = &kit::Label(strip, "Title", "", 40, palette::textDark, {520, 50}, {-130, 18},
                                TextAlign::Left);
    p.bannerTagline = &kit::Label(strip, "Tagline", "", 26, palette::textMuted, {520, 36},
                                  {-130, -24}, TextAlign::Left);
    AdBadge(strip, {76, 40}, {470, 18});
    p.bannerSmallPrint = &kit::Label(strip, "SmallPrint", "", 20, palette::textMuted, {360, 28},
                                     {350, -28}, TextAlign::Right);
}

void BuildInterstitial(Node& canvas, HouseAdPresenter& p) {
    // The names of this root and of its buttons are part of the tap paths listed in build_ads.h;
    // renaming one breaks its path.
    Node& root = kit::PanelRoot(canvas, "Interstitial");
    Node& card = kit::Card(root, {900, 1240});
    AdBadge(card, {110, 56}, {-350, 560});
    p.interstitialIcon =
        &kit::Picture(card, "Icon", "icons/other_game_hex.svg", {420, 420}, {0, 250});
    p.interstitialTitle =
        &kit::Label(card, "Title", "", 84, palette::textDark, {780, 110}, {0, -40});
    p.interstitialTagline =
        &kit::Label(card, "Tagline", "", 44, palette::textMuted, {780, 70}, {0, -130});
    p.interstitialActionBtn = &kit::PlainWideButton(card, "ActionButton", "ui/button_primary.svg",
                                                    "Play now", {560, 150}, {0, -330});
    p.interstitialSmallPrint =
        &kit::Label(card, "SmallPrint", "", 28, palette::textMuted, {780, 40}, {0, -520});
    p.interstitialCloseBtn = &kit::RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                               "icons/close.svg", 128, {380, 560});
    p.interstitialAnim = &Slide(root);
}

void BuildVideo(Node& canvas, HouseAdPresenter& p) {
    Node& root = kit::PanelRoot(canvas, "RewardedVideo", palette::backgroundBottom);
    // Named "Content" so that the close button's path has the same form as the interstitial's,
    // although this is a full-screen picture and not a card.
    Node& player = kit::Picture(root, "Content", "backgrounds/bg_play.svg", {1080, 1920}).node();

    // The video itself: one of our games, bobbing on its screen.
    Node& screen = kit::Box(player, "Screen", {960, 1100}, {0, 170});
    Image& well = screen.Add<Image>(palette::ToColor(palette::boardWell));
    well.cornerRadius = 56;
    well.raycastTarget = false;
    // An empty box around the icon alone. The presenter gets both, so the picture can move while
    // the title and the badge, which hang on the screen, stay still.
    Node& stage = kit::Box(screen, "Stage", {520, 520}, {0, 110});
    p.videoStage = &stage;
    p.videoIcon = &kit::Picture(stage, "Icon", "icons/other_game_hex.svg", {480, 480}, {0, 0});
    p.videoTitle = &kit::OutlinedLabel(screen, "Title", "", 84, {880, 110}, {0, -330});
    AdBadge(screen, {110, 56}, {-380, 490});

    // Its countdown: the seconds left in a disc, and a bar that fills as it plays.
    Node& timer = kit::Picture(player, "Timer", "ui/button_round_plain.svg", {150, 150},
                               {-420, 830}, palette::ToColor(palette::buttonSecondary))
                      .node();
    p.videoCountdownTxt = &kit::OutlinedLabel(timer, "Countdown", "5", 72, {130, 100}, {0, 6});
    p.videoCloseBtn = &kit::RoundButton(player, "CloseButton", "ui/button_round_red.svg",
                                        "icons/close.svg", 128, {430, 830});
    Node& track =
        kit::Picture(player, "Progress", "ui/countdown_frame.svg", {720, 72}, {0, -520}).node();
    // 704 x 56 inside a 720 x 72 frame leaves a border of 8 units on each side.
    Image& fill = kit::Picture(track, "Fill", "ui/countdown_fill.svg", {704, 56}, {0, 0});
    // The bar has to start empty, or it would show as complete before playback has moved it.
    fill.fillAmount = 0;
    p.videoProgress = &fill;
    kit::Picture(player, "VideoIcon", "icons/video.svg", {96, 96}, {-380, -650});
    p.videoHint = &kit::OutlinedLabel(player, "Hint", HouseAdPresenter::kVideoHint, 44, {760, 70},
                                      {60, -650});
    p.videoSmallPrint =
        &kit::Label(player, "SmallPrint", "", 28, palette::textMuted, {900, 40}, {0, -880});
    p.videoAnim = &Slide(root);
}

std::vector<HouseAdPresenter::Promo> Promos(const BuildSettings& links) {
    std::vector<HouseAdPresenter::Promo> promos = {
        {"Hex Garden", "Grow a garden one hexagon at a time", "icons/other_game_hex.svg", ""},
        {"Orbit Hopper", "Hop from orbit to orbit", "icons/other_game_orbit.svg", ""},
        {"Bubble Drift", "Pop your way through the bubbles", "icons/other_game_bubbles.svg", ""},
    };
    // Links are matched to games by position, so the order of the list above matters. The loop
    // stops at the shorter list: with two links the third game keeps an empty url, and a fourth
    // link is ignored.
    for (size_t i = 0; i < promos.size() && i < links.otherGameUrls.size(); ++i)
        promos[i].url = links.otherGameUrls[i];
    return promos;
}

}  // namespace

void WireAdGrants() {
    // Stateless: one of each serves every scene.
    static GameAdGrants grants;
    static AdBonusVideo bonusVideo;
    // The hooks are plain pointers, so their targets must outlive every scene, which the static
    // locals do. A second call stores the same addresses again and changes nothing.
    AdRewards::grants = &grants;
    CoinRewardController::bonusVideo = &bonusVideo;
}

AdsScreens BuildAds(Scene& scene, const AdSettings& settings, const BuildSettings& links) {
    AdNetworkA::Configure(settings);
    AdNetworkB::Configure(settings);
    WireAdGrants();

    AdsScreens out;
    scene.BeginAuthoring();
    Node& canvas = scene.CreateCanvas("AdsCanvas", kAdsCanvasOrder);
    out.canvas = &canvas;
    HouseAdPresenter& presenter = canvas.Add<HouseAdPresenter>();
    // The presenter owns its own list; only the link texts are taken from the build settings.
    presenter.promos = Promos(links);
    // Drawing order: the banner, then the full-screen ads over it.
    BuildBanner(canvas, presenter);
    BuildInterstitial(canvas, presenter);
    BuildVideo(canvas, presenter);
    out.presenter = &presenter;

    Node& ads = scene.CreateNode("Ads");
    AdsManager& a = ads.Add<AdsManager>();
    a.androidBannerAdId = settings.bannerAdUnitId;
    a.androidInterAdId = settings.interstitialAdUnitId;
    a.androidRewardAdId = settings.rewardedAdUnitId;
    out.adsManager = &a;
    KestrelAdsInitialize& b = ads.Add<KestrelAdsInitialize>();
    b.gameId = settings.gameId;
    b.testMode = settings.testMode;
    // Two similar names for different ads: myPlacementId is the rewarded video's placement and
    // placementId the banner's. Swapping them would still compile.
    b.myPlacementId = settings.rewardedPlacementId;
    b.placementId = settings.bannerPlacementId;
    out.kestrelAds = &b;

    AdsControl& control = scene.CreateNode("AdsControl").Add<AdsControl>();
    // This wrapper has its own ad unit, game and zone ids, apart from those on the "Ads" node.
    // Only testMode is shared, so one setting switches both.
    control.interstitialAdUnitId = settings.controlInterstitialAdUnitId;
    control.bannerAdUnitId = settings.controlBannerAdUnitId;
    control.gameId = settings.controlGameId;
    control.zoneId = settings.controlZoneId;
    control.testMode = settings.testMode;
    out.adsControl = &control;
    scene.EndAuthoring();
    return out;
}

}  // namespace dl
