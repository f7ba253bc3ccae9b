// The rating, thank-you, home-screen rate and other-games panels, and the share manager.
#include "app/build_menus_rating.h"

#include <string>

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
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/rect_mask.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "platform/text.h"
#include "platform/vertical_layout_group.h"

namespace dl {

namespace {

constexpr int kStarCount = 5;
constexpr float kStarSize = 150;
constexpr float kStarGap = 16;

Node& Box(Node& parent, const char* name, Vec2 size, Vec2 at) {
    Node& n = parent.AddChild(name);
    n.MakeRect(size);
    n.SetAnchoredPosition(at);
    return n;
}

Node& Picture(Node& parent, const char* name, const std::string& sprite, Vec2 size, Vec2 at,
              Color tint = Color::White()) {
    Node& n = Box(parent, name, size, at);
    n.Add<Image>(tint, sprite).raycastTarget = false;
    return n;
}

Text& Label(Node& parent, const char* name, const char* text, float size, palette::Rgba colour,
            Vec2 box, Vec2 at) {
    Node& n = Box(parent, name, box, at);
    return n.Add<Text>(text, size, palette::ToColor(colour));
}

Text& OutlinedLabel(Node& parent, const char* name, const char* text, float size, Vec2 box,
                    Vec2 at) {
    Text& t = Label(parent, name, text, size, palette::textLight, box, at);
    t.outlineColor = palette::ToColor(palette::textOutline);
    t.outlineWidth = 3;
    return t;
}

// A panel root: the full-screen cover (its own image) and the sliding content as its first child.
Node& PanelRoot(Node& canvas, const char* name, bool dims) {
    Node& root = canvas.AddChild(name);
    root.MakeRect({0, 0}).rect().Stretch();
    Image& cover = root.Add<Image>(dims ? palette::ToColor(palette::dimCover) : Color::Clear());
    // A dimming cover takes the touches meant for what lies below; a clear one lets them through.
    cover.raycastTarget = dims;
    return root;
}

// A wide button: the sprite, a shine strip swept across it, and its label.
Button& WideButton(Node& parent, const char* name, const char* sprite, const char* text, Vec2 size,
                   Vec2 at) {
    Node& n = Box(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    n.Add<RectMask>();
    Button& button = n.Add<Button>();
    Node& shine = Box(n, "Shine", {160, 480}, {ButtonBase::kShineFrom, 0});
    shine.Add<Image>(Color::White().WithAlpha(0.55f), "ui/shine_strip.svg").raycastTarget = false;
    OutlinedLabel(n, "Label", text, size.y * 0.42f, {size.x - 40, size.y - 20}, {0, 6});
    ButtonBase& touch = n.Add<ButtonBase>();
    touch.isHightLight = true;
    touch.highLightObj = &shine;
    return button;
}

// A round icon button.
Button& RoundButton(Node& parent, const char* name, const char* sprite, const char* icon,
                    float size, Vec2 at) {
    Node& n = Box(parent, name, {size, size}, at);
    n.Add<Image>(Color::White(), sprite);
    Button& button = n.Add<Button>();
    Picture(n, "Icon", icon, {size * 0.62f, size * 0.62f}, {0, size * 0.03f});
    n.Add<ButtonBase>();
    return button;
}

Node& Card(Node& root, Vec2 size, Vec2 at = {0, 0}) {
    Node& card = Box(root, "Content", size, at);
    card.Add<Image>(Color::White(), "ui/panel.svg");
    return card;
}

void Ribbon(Node& card, const char* title) {
    const float top = card.RectSize().y / 2;
    Node& ribbon = Picture(card, "Ribbon", "ui/panel_ribbon.svg", {760, 170}, {0, top - 10});
    OutlinedLabel(ribbon, "Title", title, 72, {600, 110}, {0, 10});
}

RateController& BuildRatePanel(Node& canvas, const BuildSettings& settings) {
    Node& root = PanelRoot(canvas, "RatePanel", true);
    Node& card = Card(root, {900, 1000});
    Ribbon(card, "Rate us");
    Label(card, "Question", "Enjoying Doublane?", 64, palette::textDark, {800, 90}, {0, 280});
    Label(card, "Hint", "Tap the stars to tell us how much.", 44, palette::textMuted, {800, 70},
          {0, 190});

    RateController& rate = root.Add<RateController>();
    rate.storeUrl = settings.storeUrl;
    rate.chosenColor = palette::ToColor(palette::tintOn);
    rate.unchosenColor = palette::ToColor(palette::tintOff);

    Node& row = Box(card, "Stars",
                    {kStarCount * kStarSize + (kStarCount - 1) * kStarGap, kStarSize}, {0, 20});
    for (int i = 0; i < kStarCount; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        const float x = (i - (kStarCount - 1) / 2.f) * (kStarSize + kStarGap);
        Node& star = Box(row, name.c_str(), {kStarSize, kStarSize}, {x, 0});
        Image& picture = star.Add<Image>(palette::ToColor(palette::tintOff), "ui/star_filled.svg");
        star.Add<Button>();
        star.Add<ButtonBase>();
        StarRate& starRate = star.Add<StarRate>();
        starRate.buttonImage = &picture;
        rate.starsBtn.push_back(&starRate);
    }

    // The confirm button's face is its first child, which the panel greys out until a star is
    // chosen; the button itself is a clear hit area.
    Node& confirm = Box(card, "RateNowButton", {480, 150}, {0, -250});
    confirm.Add<Image>(Color::Clear());
    rate.rateNowBtn = &confirm.Add<Button>();
    Picture(confirm, "Face", "ui/button_primary.svg", {480, 150}, {0, 0},
            palette::ToColor(palette::tintOff));
    OutlinedLabel(confirm, "Label", "Rate now", 64, {440, 130}, {0, 6});
    confirm.Add<ButtonBase>();

    rate.closeButton = &RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                    "icons/close.svg", 120, {390, 440});
    root.Add<UIAnimation>();
    return rate;
}

ThankYou& BuildThankYouPanel(Node& canvas) {
    Node& root = PanelRoot(canvas, "ThankYouPanel", true);
    Node& card = Card(root, {900, 800});
    Ribbon(card, "Thank you!");
    Picture(card, "Heart", "ui/heart.svg", {200, 200}, {0, 150});
    Label(card, "Message", "Your stars help us make Doublane better.", 46, palette::textDark,
          {800, 80}, {0, -10});
    Button& ok = WideButton(card, "OkButton", "ui/button_primary.svg", "OK", {480, 150}, {0, -220});
    ThankYou& thanks = root.Add<ThankYou>();
    thanks.closeButton = &ok;
    root.Add<UIAnimation>();
    return thanks;
}

Rating& BuildHomeRatePanel(Node& canvas, const BuildSettings& settings) {
    // A strip on the home screen: its cover is clear so the menu around it stays usable.
    Node& root = PanelRoot(canvas, "HomeRatePanel", false);
    Node& card = Box(root, "Content", {920, 230}, {0, -700});
    card.Add<Image>(palette::ToColor(palette::panel), "", 56);
    Node& badge = Picture(card, "Badge", "ui/button_round_purple.svg", {150, 150}, {-350, 0});
    Picture(badge, "Icon", "icons/rate.svg", {96, 96}, {0, 4});
    Label(card, "Message", "Like Doublane?", 54, palette::textDark, {340, 80}, {-85, 30});
    Label(card, "Hint", "Give us five stars!", 38, palette::textMuted, {340, 60}, {-85, -40});

    Rating& rating = root.Add<Rating>();
    rating.storeUrl = settings.storeUrl;
    rating.rateBtn =
        &WideButton(card, "RateButton", "ui/button_gold.svg", "Rate", {240, 120}, {240, 0});
    rating.closeButton = &RoundButton(card, "CloseButton", "ui/button_round_red.svg",
                                      "icons/close.svg", 90, {430, 95});
    root.Add<UIAnimation>();
    return rating;
}

// One tile of the other-games list, built from the pool.
void BuildOtherGameTile(Node& tile) {
    tile.MakeRect({780, 300});
    tile.Add<Image>(palette::ToColor(palette::panelWell), "",
                    48);  // raycast: a drag on it scrolls the list
    Node& icon = Box(tile, "Icon", {256, 256}, {-240, 0});
    Image& picture = icon.Add<Image>(Color::White(), "icons/other_game_hex.svg");
    picture.raycastTarget = false;
    OtherGame& game = tile.Add<OtherGame>();
    game.mainImg = &picture;
    game.downloadBtn = &WideButton(tile, "DownloadButton", "ui/button_primary.svg", "Get it",
                                   {360, 130}, {160, 0});
}

OtherGameManager& BuildOtherGamesPage(Node& canvas, const BuildSettings& settings) {
    Node& root = PanelRoot(canvas, "OtherGamesPage", true);
    Node& card = Card(root, {900, 1300});
    Ribbon(card, "More games");
    Label(card, "Hint", "More puzzles from the Doublane team", 44, palette::textMuted, {800, 70},
          {0, 480});

    Node& viewport = Box(card, "Viewport", {820, 860}, {0, 0});
    viewport.Add<Image>(Color::Clear());
    viewport.Add<RectMask>();
    Node& content = viewport.AddChild("Content");
    content.MakeRect({820, 0});
    content.rect().anchorMin = content.rect().anchorMax = {0.5f, 1};
    content.rect().pivot = {0.5f, 1};
    VerticalLayoutGroup& stack = content.Add<VerticalLayoutGroup>();
    stack.spacing = 30;
    stack.paddingTop = 20;
    stack.paddingBottom = 20;
    ScrollView& scroll = viewport.Add<ScrollView>();
    scroll.viewport = &viewport;
    scroll.content = &content;

    OtherGameManager& page = root.Add<OtherGameManager>();
    page.okButton =
        &WideButton(card, "OkButton", "ui/button_primary.svg", "OK", {480, 150}, {0, -540});
    page.tileTemplate = Prefab{"OtherGameTile", BuildOtherGameTile};
    page.contentHolder = &content;
    page.gameIcons = {"icons/other_game_hex.svg", "icons/other_game_orbit.svg",
                      "icons/other_game_bubbles.svg"};
    page.gameURLs = settings.otherGameUrls;
    page.leaderBoardScrollRect = &scroll;
    root.Add<UIAnimation>();
    return page;
}

}  // namespace

RatingScreens BuildRatingScreens(Scene& scene, Node& canvas, const BuildSettings& settings) {
    scene.BeginAuthoring();
    RatingScreens out;
    out.homeRating = &BuildHomeRatePanel(canvas, settings);
    out.rateController = &BuildRatePanel(canvas, settings);
    out.ratePanel = out.rateController->node().Get<UIAnimation>();
    out.thankYou = &BuildThankYouPanel(canvas);
    out.rateController->thanksPanel = out.thankYou->node().Get<UIAnimation>();
    out.otherGames = &BuildOtherGamesPage(canvas, settings);
    out.share = &scene.CreateNode("ShareManager", &canvas).Add<ShareManager>();
    scene.EndAuthoring();
    return out;
}

}  // namespace dl
