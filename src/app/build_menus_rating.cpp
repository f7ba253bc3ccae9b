// The rating, thank-you, home-screen rate and other-games panels, and the share manager.
#include "app/build_menus_rating.h"

#include <string>

#include "app/authoring_kit.h"
#include "app/palette.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "menus/other_game.h"
#include "menus/other_game_manager.h"
#include "menus/rate_controller.h"
#include "menus/rating.h"
#include "menus/share_manager.h"
#include "menus/star_rate.h"
#include "menus/thank_you.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/vertical_layout_group.h"

namespace dl {

namespace {

// Builds four panels and a share node, and wires them together. Each panel builder adds a
// controller and a UIAnimation to the same root, fills in the controller's parts and returns it;
// the tiles of the games list are the exception, as only their build function is handed over.
// BuildRatingScreens calls the builders in drawing order, links the rating panel to the thank-you
// panel once both exist, and returns pointers to the results. Those pointers refer to components
// in the scene's nodes, so they are of use only as long as these nodes live.
constexpr int kStarCount = 5;
constexpr float kStarSize = 150;
constexpr float kStarGap = 16;

// Button labels in the menus stand a little larger than the round's.
constexpr float kButtonFontScale = 0.42f;

// The stars and the confirm button both begin in the unchosen tint, so the panel looks unrated
// before the controller has done anything. Keep those starting tints in step with unchosenColor.
RateController& BuildRatePanel(Node& canvas, const BuildSettings& settings) {
    Node& root = kit::PanelRoot(canvas, "RatePanel");
    Node& card = kit::Card(root, {900, 1000});
    kit::Ribbon(card, "Rate us");
    kit::Label(card, "Question", "Enjoying Doublane?", 64, palette::textDark, {800, 90}, {0, 280});
    kit::Wrapping(kit::Label(card, "Hint", "Tap the stars to tell us how much.", 44,
                             palette::textMuted, {800, 90}, {0, 190}));

    RateController& rate = root.Add<RateController>();
    rate.storeUrl = settings.storeUrl;
    rate.chosenColor = palette::ToColor(palette::tintOn);
    rate.unchosenColor = palette::ToColor(palette::tintOff);

    // Five stars of 150 with four gaps of 16 make a row 814 wide, which fits the card's 900. A
    // sixth star would need 980.
    Node& row = kit::Box(
        card, "Stars", {kStarCount * kStarSize + (kStarCount - 1) * kStarGap, kStarSize}, {0, 20});
    for (int i = 0; i < kStarCount; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        // Centres the row on zero with a step of 166: the first star is at -332, the third at 0
        // and the fifth at 332. Dividing by 2.f keeps the half step that an even number of stars
        // would need.
        const float x = (i - (kStarCount - 1) / 2.f) * (kStarSize + kStarGap);
        Node& star = kit::Box(row, name, {kStarSize, kStarSize}, {x, 0});
        Image& picture = star.Add<Image>(palette::ToColor(palette::tintOff), "ui/star_filled.svg");
        star.Add<Button>();
        star.Add<ButtonBase>();
        StarRate& starRate = star.Add<StarRate>();
        // The star's image is both its tap area and the picture that StarRate is given to work on.
        starRate.buttonImage = &picture;
        // Stars are added from left to right, so index 0 is Star1 and the position in the list
        // gives the rating.
        rate.starsBtn.push_back(&starRate);
    }

    // The confirm button's face is its first child, which the panel greys out until a star is
    // chosen; the button itself is a clear hit area.
    Node& confirm = kit::Box(card, "RateNowButton", {480, 150}, {0, -250});
    confirm.Add<Image>(Color::Clear());
    rate.rateNowBtn = &confirm.Add<Button>();
    // The face has to be created before the label to stay the first child; anything put ahead of
    // it would be taken for the face.
    kit::Picture(confirm, "Face", "ui/button_primary.svg", {480, 150}, {0, 0},
                 palette::ToColor(palette::tintOff));
    kit::OutlinedLabel(confirm, "Label", "Rate now", 64, {440, 130}, {0, 6});
    confirm.Add<ButtonBase>();

    // With a radius of 60 around (390, 440), the button touches the card's right edge at 450 and
    // its top edge at 500.
    rate.closeButton = &kit::RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                         "icons/close.svg", 120, {390, 440});
    root.Add<UIAnimation>();
    return rate;
}

ThankYou& BuildThankYouPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "ThankYouPanel");
    Node& card = kit::Card(root, {900, 800});
    kit::Ribbon(card, "Thank you!");
    kit::Picture(card, "Heart", "ui/heart.svg", {200, 200}, {0, 150});
    kit::Wrapping(kit::Label(card, "Message", "Your stars help us make Doublane better.", 46,
                             palette::textDark, {800, 100}, {0, -10}));
    Button& ok = kit::WideButton(card, "OkButton", "ui/button_primary.svg", "OK", {480, 150},
                                 {0, -220}, nullptr, kButtonFontScale);
    ThankYou& thanks = root.Add<ThankYou>();
    thanks.closeButton = &ok;
    root.Add<UIAnimation>();
    return thanks;
}

Rating& BuildHomeRatePanel(Node& canvas, const BuildSettings& settings) {
    // A strip on the home screen: its cover is clear so the menu around it stays usable.
    Node& root = kit::ClearPanelRoot(canvas, "HomeRatePanel");
    // Low enough that the settings and leaderboard buttons above it stand whole.
    Node& card = kit::Box(root, "Content", {920, 230}, {0, -740});
    card.Add<Image>(palette::ToColor(palette::panel), "", 56);
    Node& badge =
        kit::Picture(card, "Badge", "ui/button_round_purple.svg", {150, 150}, {-350, 0}).node();
    kit::Picture(badge, "Icon", "icons/rate.svg", {96, 96}, {0, 4});
    kit::Label(card, "Message", "Like Doublane?", 54, palette::textDark, {340, 80}, {-85, 30});
    kit::Label(card, "Hint", "Give us five stars!", 38, palette::textMuted, {340, 60}, {-85, -40});

    Rating& rating = root.Add<Rating>();
    rating.storeUrl = settings.storeUrl;
    rating.rateBtn = &kit::WideButton(card, "RateButton", "ui/button_gold.svg", "Rate", {240, 120},
                                      {240, 0}, nullptr, kButtonFontScale);
    // Reaches past the strip's corner on purpose of layout: its right edge is at 475 against the
    // strip's 460, and its top at 140 against 115.
    rating.closeButton = &kit::RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                           "icons/close.svg", 90, {430, 95});
    root.Add<UIAnimation>();
    return rating;
}

// One tile of the other-games list, built from the pool.
void BuildOtherGameTile(Node& tile) {
    // A tile is 40 narrower than the 820 wide list, which leaves 20 on either side when it is
    // centred.
    tile.MakeRect({780, 300});
    tile.Add<Image>(palette::ToColor(palette::panelWell), "",
                    48);  // raycast: a drag on it scrolls the list
    // The picture set here and the empty name below are only starting values; the page holds the
    // lists of icons and names for its tiles.
    Image& picture = kit::Picture(tile, "Icon", "icons/other_game_hex.svg", {240, 240}, {-250, 0});
    OtherGame& game = tile.Add<OtherGame>();
    game.mainImg = &picture;
    // The name over the button; the button high enough to show whole on the last tile in view.
    game.nameTxt = &kit::Label(tile, "Name", "", 52, palette::textDark, {440, 76}, {140, 85});
    // The button's top edge is at -25 + 60 = 35 and the name's lower edge at 85 - 38 = 47, so 12
    // remain between them.
    game.downloadBtn = &kit::WideButton(tile, "DownloadButton", "ui/button_primary.svg", "Get it",
                                        {320, 120}, {140, -25}, nullptr, kButtonFontScale);
}

OtherGameManager& BuildOtherGamesPage(Node& canvas, const BuildSettings& settings) {
    Node& root = kit::PanelRoot(canvas, "OtherGamesPage");
    Node& card = kit::Card(root, {900, 1300});
    kit::Ribbon(card, "More games");
    kit::Label(card, "Hint", "More puzzles from the Doublane team", 44, palette::textMuted,
               {800, 70}, {0, 480});

    // The list reaches from -430 to 430, between the hint, which ends at 445, and the OK button,
    // which begins at -465.
    Node& viewport = kit::Box(card, "Viewport", {820, 860}, {0, 0});
    // The clear image lets a drag be caught in the gaps between tiles as well, and the mask cuts
    // off tiles that reach beyond the viewport.
    viewport.Add<Image>(Color::Clear());
    viewport.Add<RectMask>();
    Node& content = viewport.AddChild("Content");
    content.MakeRect({820, 0});
    // Anchors and pivot are both at the top centre, so the content hangs from the viewport's top
    // edge and extends downward from its starting height of 0. With a centred pivot it would grow
    // both ways and push the first tile out of view.
    content.rect().anchorMin = content.rect().anchorMax = {0.5f, 1};
    content.rect().pivot = {0.5f, 1};
    VerticalLayoutGroup& stack = content.Add<VerticalLayoutGroup>();
    // Three tiles take 20 + 3 * 300 + 2 * 30 + 20 = 1000, more than the 860 in view, so such a
    // list has to scroll.
    stack.spacing = 30;
    stack.paddingTop = 20;
    stack.paddingBottom = 20;
    ScrollView& scroll = viewport.Add<ScrollView>();
    scroll.viewport = &viewport;
    scroll.content = &content;

    OtherGameManager& page = root.Add<OtherGameManager>();
    page.okButton = &kit::WideButton(card, "OkButton", "ui/button_primary.svg", "OK", {480, 150},
                                     {0, -540}, nullptr, kButtonFontScale);
    // Only the name and the build function are stored; no tile is created while the page is built.
    page.tileTemplate = Prefab{"OtherGameTile", BuildOtherGameTile};
    page.contentHolder = &content;
    // Icons and names match by index: hex, orbit, bubbles. The addresses come from the settings
    // and have to be listed in the same order.
    page.gameIcons = {"icons/other_game_hex.svg", "icons/other_game_orbit.svg",
                      "icons/other_game_bubbles.svg"};
    page.gameURLs = settings.otherGameUrls;
    page.gameNames = {"Hex Garden", "Orbit Hopper", "Bubble Drift"};
    page.leaderBoardScrollRect = &scroll;
    root.Add<UIAnimation>();
    return page;
}

}  // namespace

RatingScreens BuildRatingScreens(Scene& scene, Node& canvas, const BuildSettings& settings,
                                 Node* homeCanvas) {
    // Pairs with EndAuthoring below, so an early return added between the two would leave the
    // authoring open.
    scene.BeginAuthoring();
    RatingScreens out;
    // Without a home canvas the strip goes into the shared canvas, where being built first puts it
    // beneath the other panels.
    out.homeRating = &BuildHomeRatePanel(homeCanvas ? *homeCanvas : canvas, settings);
    out.rateController = &BuildRatePanel(canvas, settings);
    // Finds the animation that BuildRatePanel added to the controller's own root; if it were moved
    // to another node, this would be null.
    out.ratePanel = out.rateController->node().Get<UIAnimation>();
    out.thankYou = &BuildThankYouPanel(canvas);
    // Set here because the thank-you panel does not exist yet when the rating panel is built.
    out.rateController->thanksPanel = out.thankYou->node().Get<UIAnimation>();
    out.otherGames = &BuildOtherGamesPage(canvas, settings);
    out.share = &scene.CreateNode("ShareManager", &canvas).Add<ShareManager>();
    scene.EndAuthoring();
    return out;
}

}  // namespace dl
