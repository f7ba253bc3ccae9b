// The round's panels: the revive offer with its countdown bar, the game-over panel with its
// count-up, confetti and the day's top three, and the pause panel with the sound switch.
#include "app/build_panels.h"

#include <array>
#include <string>

#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/just_rotate.h"
#include "menus/share_manager.h"
#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/particle_effect.h"
#include "platform/rect_mask.h"
#include "platform/scene.h"
#include "platform/slider.h"
#include "platform/text.h"

namespace dl {

namespace {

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

Text& Label(Node& parent, const char* name, const std::string& text, float size,
            palette::Rgba colour, Vec2 box, Vec2 at, TextAlign align = TextAlign::Center) {
    Text& t = Box(parent, name, box, at).Add<Text>(text, size, palette::ToColor(colour));
    t.align = align;
    return t;
}

Text& OutlinedLabel(Node& parent, const char* name, const std::string& text, float size, Vec2 box,
                    Vec2 at, TextAlign align = TextAlign::Center) {
    Text& t = Label(parent, name, text, size, palette::textLight, box, at, align);
    t.outlineColor = palette::ToColor(palette::textOutline);
    t.outlineWidth = 3;
    return t;
}

// A panel root: the dimming cover (its own image, which takes the touches meant for the board)
// and, as its first child, the card that slides.
Node& PanelRoot(Node& parent, const char* name) {
    Node& root = parent.AddChild(name);
    root.MakeRect({0, 0}).rect().Stretch();
    root.Add<Image>(palette::ToColor(palette::dimCover));
    return root;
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

// A wide button with a shine strip swept across it. Its label is returned through label.
Button& WideButton(Node& parent, const char* name, const char* sprite, const std::string& text,
                   Vec2 size, Vec2 at, Text** label = nullptr) {
    Node& n = Box(parent, name, size, at);
    n.Add<Image>(Color::White(), sprite);
    n.Add<RectMask>();
    Button& button = n.Add<Button>();
    Node& shine = Box(n, "Shine", {160, 480}, {ButtonBase::kShineFrom, 0});
    shine.Add<Image>(Color::White().WithAlpha(0.55f), "ui/shine_strip.svg").raycastTarget = false;
    Text& t = OutlinedLabel(n, "Label", text, size.y * 0.4f, {size.x - 40, size.y - 20}, {0, 6});
    if (label) *label = &t;
    ButtonBase& touch = n.Add<ButtonBase>();
    touch.isHightLight = true;
    touch.highLightObj = &shine;
    return button;
}

// A wide button with an icon on its left and its label beside it.
Button& IconButton(Node& parent, const char* name, const char* sprite, const char* icon,
                   const std::string& text, Vec2 size, Vec2 at, Text** label = nullptr) {
    Button& button = WideButton(parent, name, sprite, text, size, at, label);
    Node& n = button.node();
    const float iconSize = size.y * 0.62f;
    Picture(n, "Icon", icon, {iconSize, iconSize}, {-size.x / 2 + 30 + iconSize / 2, 6});
    Node& labelNode = *n.Find("Label");
    labelNode.SetSize({size.x - iconSize - 70, size.y - 20});
    labelNode.SetAnchoredPosition({iconSize / 2 + 10, 6});
    return button;
}

Button& RoundButton(Node& parent, const char* name, const char* sprite, const char* icon,
                    float size, Vec2 at, Image** iconImage = nullptr) {
    Node& n = Box(parent, name, {size, size}, at);
    n.Add<Image>(Color::White(), sprite);
    Button& button = n.Add<Button>();
    Node& glyph = Picture(n, "Icon", icon, {size * 0.62f, size * 0.62f}, {0, size * 0.03f});
    if (iconImage) *iconImage = glyph.Get<Image>();
    n.Add<ButtonBase>();
    return button;
}

// ---- Revive offer ----

ReviveManager& BuildRevivePanel(Node& canvas) {
    Node& root = PanelRoot(canvas, "RevivePanel");
    Node& card = Card(root, {900, 1240});
    Ribbon(card, "Continue?");
    ReviveManager& revive = root.Add<ReviveManager>();

    // The round so far.
    Label(card, "ScoreCaption", "Score", 44, palette::textMuted, {380, 60}, {-200, 420});
    revive.scoreTxt = &Label(card, "Score", "0", 84, palette::textDark, {380, 100}, {-200, 340});
    Label(card, "BestCaption", "Best", 44, palette::textMuted, {380, 60}, {200, 420});
    revive.bestScoreTxt =
        &Label(card, "BestScore", "0", 84, palette::textDark, {380, 100}, {200, 340});

    // The countdown bar: a track with the fill inside it, 8 units in. The player cannot drag it.
    Node& track = Picture(card, "Countdown", "ui/countdown_frame.svg", {720, 72}, {0, 210});
    Node& fillArea = Box(track, "FillArea", {704, 56}, {0, 0});
    Node& fill = Box(fillArea, "Fill", {0, 0}, {0, 0});
    fill.rect().anchorMin = {0, 0};
    fill.rect().anchorMax = {1, 1};
    fill.rect().sizeDelta = {0, 0};
    fill.Add<Image>(Color::White(), "ui/countdown_fill.svg").raycastTarget = false;
    Slider& bar = track.Add<Slider>();
    bar.interactable = false;
    bar.minValue = 0;
    bar.maxValue = GameStatistic::reviveCountDownTime;
    bar.fillRect = &fill;
    bar.SetValueWithoutNotify(bar.maxValue);
    revive.countDownSlider = &bar;

    // Coins held.
    Node& held = Box(card, "Coins", {500, 100}, {0, 90});
    Picture(held, "CoinIcon", "ui/coin.svg", {80, 80}, {-150, 0});
    Label(held, "Caption", "You have", 42, palette::textMuted, {200, 70}, {-10, 0},
          TextAlign::Right);
    revive.coinTxt =
        &Label(held, "Amount", "0", 56, palette::coinDark, {200, 80}, {200, 0}, TextAlign::Left);

    // Pay coins: the coin and the price on a gold face.
    Text* costLabel = nullptr;
    revive.reviveCoinsBtn = &IconButton(card, "ReviveCoinsButton", "ui/button_gold.svg",
                                        "ui/coin.svg", "200", {600, 160}, {0, -90}, &costLabel);
    revive.reviveCostTxt = costLabel;
    revive.reviveCostTxt->outlineColor = palette::ToColor(palette::textOnGold).WithAlpha(0.6f);

    // Watch a video: a revive on the first offer of a round, coins on later ones.
    Text* videoLabel = nullptr;
    revive.reviveAdsBtn =
        &IconButton(card, "ReviveAdsButton", "ui/button_secondary.svg", "icons/video.svg",
                    ReviveManager::kRemoveLinesText, {600, 160}, {0, -280}, &videoLabel);
    revive.adsFreeText = videoLabel;

    // Decline.
    revive.closeChance = &WideButton(card, "CloseChanceButton", "ui/button_danger.svg",
                                     "No, thanks", {420, 120}, {0, -470});

    root.Add<UIAnimation>();
    return revive;
}

// ---- Game-over panel ----

// Confetti bursts over the card: one burst per colour, each on its own node, all switched on
// with the first. While they are shown they keep raining.
ParticleEffect& BuildConfetti(Node& card) {
    static constexpr std::array<const char*, 4> kPieces{
        "ui/confetti_rect.svg", "ui/confetti_circle.svg", "ui/confetti_star.svg",
        "ui/confetti_strip.svg"};
    Node& root = Box(card, "Confetti", {10, 10}, {0, 480});
    ParticleEffect* first = nullptr;
    for (size_t i = 0; i < palette::confetti.size(); ++i) {
        Node& n =
            i == 0 ? root : Box(root, ("Burst" + std::to_string(i)).c_str(), {10, 10}, {0, 0});
        ParticleEffect& effect = n.Add<ParticleEffect>();
        effect.burstCount = 14;
        effect.minSpeed = 500;
        effect.maxSpeed = 1500;
        effect.direction = 90;
        effect.spread = 150;
        effect.lifetime = 2.4f;
        effect.startSize = 46;
        effect.endSize = 36;
        effect.gravity = {0, -1400};
        effect.startColor = palette::ToColor(palette::confetti[i]);
        effect.endColor = effect.startColor.WithAlpha(0.4f);
        effect.sprite = kPieces[i % kPieces.size()];
        effect.seed = 0xC0F + static_cast<uint32_t>(i) * 7919;
        effect.playOnEnable = i != 0;  // the panel plays the first one itself
        // Keep raining while shown; switching the node off ends it.
        effect.onStopped.Subscribe([&effect] {
            if (effect.node().activeInHierarchy()) effect.Play();
        });
        if (i == 0) first = &effect;
    }
    root.SetActive(false);
    return *first;
}

GameOverManager& BuildGameOverPanel(Node& canvas) {
    Node& root = PanelRoot(canvas, "GameOverPanel");
    Node& card = Card(root, {900, 1200});
    Ribbon(card, "Game Over");
    GameOverManager& over = root.Add<GameOverManager>();

    Label(card, "ScoreCaption", "Score", 48, palette::textMuted, {600, 70}, {0, 410});
    over.scoreTxt = &Label(card, "Score", "0", 150, palette::textDark, {800, 180}, {0, 305});
    over.bestScoreTxt =
        &Label(card, "BestScore", "Best: 0", 56, palette::coinDark, {800, 80}, {0, 190});

    // Today's top three, each row a medal, a name and a score.
    Node& list = Box(card, "Top3", {800, 460}, {0, -65});
    list.Add<Image>(palette::ToColor(palette::panelWell), "", 40).raycastTarget = false;
    Label(list, "Title", "Today's top 3", 46, palette::textMuted, {700, 70}, {0, 180});
    static constexpr std::array<const char*, 3> kMedals{"ui/medal_gold.svg", "ui/medal_silver.svg",
                                                        "ui/medal_bronze.svg"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Row" + std::to_string(i + 1);
        Node& row = Box(list, name.c_str(), {760, 110}, {0, 70.f - i * 120.f});
        Picture(row, "Medal", kMedals[static_cast<size_t>(i)], {96, 96}, {-320, 0});
        over.top3Txt.push_back(&Label(row, "Name", GameOverManager::kNoEntry, 48, palette::textDark,
                                      {400, 80}, {-50, 0}, TextAlign::Left));
        over.top3Score.push_back(&Label(row, "Points", GameOverManager::kNoEntry, 48,
                                        palette::textDark, {200, 80}, {260, 0}, TextAlign::Right));
    }
    // Waiting for the day's leaderboard: a spinner over the rows.
    Node& spinner = Picture(list, "Loading", "ui/spinner.svg", {128, 128}, {0, -50},
                            palette::ToColor(palette::textMuted));
    JustRotate& turn = spinner.Add<JustRotate>();
    turn.speed = -240;
    over.loadingObject = &spinner;

    over.retryButton = &IconButton(card, "RetryButton", "ui/button_primary.svg", "icons/retry.svg",
                                   "Retry", {480, 150}, {0, -425});
    over.homeButton = &RoundButton(card, "HomeButton", "ui/button_round.svg", "icons/home.svg", 150,
                                   {-340, -425});
    over.shareButton = &RoundButton(card, "ShareButton", "ui/button_round_purple.svg",
                                    "icons/share.svg", 150, {340, -425});

    over.particleConfienti = &BuildConfetti(card);
    root.Add<UIAnimation>();
    return over;
}

// ---- Pause panel ----

PauseManager& BuildPausePanel(Node& layer) {
    Node& root = PanelRoot(layer, "PausePanel");
    Node& card = Card(root, {900, 1120});
    Ribbon(card, "Paused");
    PauseManager& pause = root.Add<PauseManager>();

    pause.resumBtn = &IconButton(card, "ResumeButton", "ui/button_primary.svg", "icons/play.svg",
                                 "Resume", {600, 150}, {0, 300});
    pause.restartBtn = &IconButton(card, "RestartButton", "ui/button_secondary.svg",
                                   "icons/retry.svg", "Restart", {600, 150}, {0, 110});
    pause.homeBtn = &IconButton(card, "HomeButton", "ui/button_danger.svg", "icons/home.svg",
                                "Home", {600, 150}, {0, -80});

    // The sound switch: a round button with the icon, its label beside it.
    Image* icon = nullptr;
    Node& sound = Box(card, "Sound", {600, 160}, {0, -300});
    pause.soundBtn = &RoundButton(sound, "SoundButton", "ui/button_round_green.svg",
                                  "icons/sound_on.svg", 150, {-200, 0}, &icon);
    pause.soundImage = icon;
    pause.soundSettingTxt = &Label(sound, "SoundLabel", PauseManager::kSoundOnText, 56,
                                   palette::textDark, {380, 90}, {90, 0}, TextAlign::Left);
    pause.soundOnSpr = "icons/sound_on.svg";
    pause.soundOffSpr = "icons/sound_off.svg";

    root.Add<UIAnimation>();
    return pause;
}

}  // namespace

RoundPanels BuildRoundPanels(Scene& scene, Node& canvas) {
    scene.BeginAuthoring();
    RoundPanels panels;
    panels.revive = &BuildRevivePanel(canvas);
    panels.gameOver = &BuildGameOverPanel(canvas);

    // The pause panel's own layer: resume puts it back to order 0.
    Node& layer = canvas.AddChild("PauseLayer");
    layer.MakeRect({0, 0}).rect().Stretch();
    layer.Add<Canvas>(kPanelCanvasOrder);
    panels.pauseCanvas = &layer;
    panels.pause = &BuildPausePanel(layer);

    panels.reviveAnim = panels.revive->node().Get<UIAnimation>();
    panels.gameOverAnim = panels.gameOver->node().Get<UIAnimation>();
    panels.pauseAnim = panels.pause->node().Get<UIAnimation>();
    scene.EndAuthoring();
    return panels;
}

void BuildRoundPanels(Scene& scene, const AppConfig&, SceneLayout& layout) {
    const RoundPanels panels = BuildRoundPanels(scene, *layout.panelCanvas);
    WireRoundPanels(panels, layout.board ? layout.board->Get<GameController>() : nullptr, nullptr,
                    nullptr);
}

void WireRatingIntoRoundPanels(Node& panelCanvas, UIAnimation* ratePanel, ShareManager* share) {
    RoundPanels panels;
    if (Node* root = panelCanvas.Find("GameOverPanel"))
        panels.gameOver = root->Get<GameOverManager>();
    WireRoundPanels(panels, nullptr, ratePanel, share);
}

void WireRoundPanels(const RoundPanels& panels, GameController* board, UIAnimation* ratePanel,
                     ShareManager* share) {
    if (board) {
        board->reviveChange = panels.reviveAnim;
        board->pauseAnim = panels.pauseAnim;
        // Resume lowers the pause layer to 0; pausing brings it back over everything else.
        if (board->pauseBtn && panels.pauseCanvas)
            if (Canvas* layer = panels.pauseCanvas->Get<Canvas>())
                board->pauseBtn->onClick.Subscribe([layer, alive = panels.pauseCanvas->Watch()] {
                    if (!alive.expired()) layer->sortingOrder = kPanelCanvasOrder;
                });
    }
    if (panels.gameOver) {
        panels.gameOver->ratePanel = ratePanel;
        if (share && panels.gameOver->shareButton)
            panels.gameOver->shareButton->onClick.Subscribe([share, alive = share->Watch()] {
                if (!alive.expired()) share->Share();
            });
    }
}

}  // namespace dl
