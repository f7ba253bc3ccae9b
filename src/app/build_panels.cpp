// The round's panels: the revive offer with its countdown bar, the game-over panel with its
// count-up, confetti and the day's top three, and the pause panel with the sound switch.
#include "app/build_panels.h"

#include <array>
#include <string>

#include "app/authoring_kit.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/just_rotate.h"
#include "menus/share_manager.h"
#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// ---- Revive offer ----

ReviveManager& BuildRevivePanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "RevivePanel");
    Node& card = kit::Card(root, {900, 1240});
    kit::Ribbon(card, "Continue?");
    // The manager gets pointers to the three ways out of the offer: coins, a video or declining.
    // No click is joined here, and its board is filled in later by WireRoundPanels.
    ReviveManager& revive = root.Add<ReviveManager>();

    // The round so far.
    kit::Label(card, "ScoreCaption", "Score", 44, palette::textMuted, {380, 60}, {-200, 420});
    revive.scoreTxt =
        &kit::Label(card, "Score", "0", 84, palette::textDark, {380, 100}, {-200, 340});
    kit::Label(card, "BestCaption", "Best", 44, palette::textMuted, {380, 60}, {200, 420});
    revive.bestScoreTxt =
        &kit::Label(card, "BestScore", "0", 84, palette::textDark, {380, 100}, {200, 340});

    // The countdown bar: a track with the fill inside it, 8 units in. The player cannot drag it.
    Node& track =
        kit::Picture(card, "Countdown", "ui/countdown_frame.svg", {720, 72}, {0, 210}).node();
    Node& fillArea = kit::Box(track, "FillArea", {704, 56}, {0, 0});
    Node& fill = kit::Box(fillArea, "Fill", {0, 0}, {0, 0});
    // Anchors from corner to corner with a sizeDelta of 0 make the fill as large as FillArea. The
    // size {0, 0} given to Box therefore means nothing added to that area, not an empty rectangle.
    fill.rect().anchorMin = {0, 0};
    fill.rect().anchorMax = {1, 1};
    fill.rect().sizeDelta = {0, 0};
    fill.Add<Image>(Color::White(), "ui/countdown_fill.svg").raycastTarget = false;
    Slider& bar = track.Add<Slider>();
    bar.interactable = false;
    bar.minValue = 0;
    // The range comes from the countdown's own constant, so the bar's value can be the remaining
    // time itself, without scaling.
    bar.maxValue = GameStatistic::reviveCountDownTime;
    bar.fillRect = &fill;
    // Starts the bar full. It comes after the range and the fill node are set, and sends no change
    // event, as nothing has really counted down yet.
    bar.SetValueWithoutNotify(bar.maxValue);
    revive.countDownSlider = &bar;

    // Coins held.
    Node& held = kit::Box(card, "Coins", {500, 100}, {0, 90});
    kit::Picture(held, "CoinIcon", "ui/coin.svg", {80, 80}, {-150, 0});
    kit::Label(held, "Caption", "You have", 42, palette::textMuted, {200, 70}, {-10, 0},
               TextAlign::Right);
    revive.coinTxt = &kit::Label(held, "Amount", "0", 56, palette::coinDark, {200, 80}, {200, 0},
                                 TextAlign::Left);

    // Pay coins: the coin and the price on a gold face.
    Text* costLabel = nullptr;
    // IconButton returns the button and hands back its text through the last argument. The lines
    // below use that text without a test, so they must stay after this call.
    revive.reviveCoinsBtn =
        &kit::IconButton(card, "ReviveCoinsButton", "ui/button_gold.svg", "ui/coin.svg", "200",
                         {600, 160}, {0, -90}, &costLabel);
    revive.reviveCostTxt = costLabel;
    revive.reviveCostTxt->outlineColor = palette::ToColor(palette::textOnGold).WithAlpha(0.6f);
    // Read back from the finished label, so the normal colour follows whatever IconButton chose.
    // The manager can return to it after using the dim one.
    revive.costColor = revive.reviveCostTxt->color;
    revive.costDimColor = palette::ToColor(palette::textOnGold).WithAlpha(0.7f);

    // Watch a video: a revive on the first offer of a round, coins on later ones.
    Text* videoLabel = nullptr;
    revive.reviveAdsBtn =
        &kit::IconButton(card, "ReviveAdsButton", "ui/button_secondary.svg", "icons/video.svg",
                         ReviveManager::kRemoveLinesText, {600, 160}, {0, -280}, &videoLabel);
    // Kept apart from the button because the wording depends on which offer of the round this is.
    revive.adsFreeText = videoLabel;

    // Decline.
    revive.closeChance = &kit::WideButton(card, "CloseChanceButton", "ui/button_danger.svg",
                                          "No, thanks", {420, 120}, {0, -470});

    // Has to share the root with ReviveManager: BuildRoundPanels finds it through the manager's
    // node. The other two panels follow the same rule.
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
    Node& root = kit::Box(card, "Confetti", {10, 10}, {0, 480});
    // Set in the loop's first pass and dereferenced at the end, so the palette must hold at least
    // one confetti colour.
    ParticleEffect* first = nullptr;
    for (size_t i = 0; i < palette::confetti.size(); ++i) {
        // The first burst lives on the root and the later ones on its children, so switching the
        // root on or off takes the whole set with it.
        Node& n = i == 0 ? root : kit::Box(root, "Burst" + std::to_string(i), {10, 10}, {0, 0});
        ParticleEffect& effect = n.Add<ParticleEffect>();
        effect.burstCount = 14;
        effect.minSpeed = 500;
        effect.maxSpeed = 1500;
        effect.direction = 90;
        effect.spread = 150;
        effect.lifetime = 2.4f;
        effect.startSize = 46;
        effect.endSize = 36;
        // Sets how the pieces fall: one thrown straight up at 1500 slows to a stop after about
        // 1.07 and is back at its starting height after about 2.14, just inside the lifetime of
        // 2.4.
        effect.gravity = {0, -1400};
        effect.startColor = palette::ToColor(palette::confetti[i]);
        effect.endColor = effect.startColor.WithAlpha(0.4f);
        // Shapes repeat when there are more colours than pieces: burst 4 gets the same shape as
        // burst 0.
        effect.sprite = kPieces[i % kPieces.size()];
        // The bursts start from the same place with the same settings, so a shared seed could make
        // them move alike. Burst 0 gets 3087, burst 1 gets 11006, and so on.
        effect.seed = 0xC0F + static_cast<uint32_t>(i) * 7919;
        effect.playOnEnable = i != 0;  // the panel plays the first one itself
        // Keep raining while shown; switching the node off ends it.
        effect.node().Keep(effect.onStopped.Join([&effect] {
            if (effect.node().activeInHierarchy()) effect.Play();
        }));
        if (i == 0) first = &effect;
    }
    // Hidden until the panel wants it. While the root is off, activeInHierarchy is false for its
    // children too, so this one switch also ends the replaying of the later bursts.
    root.SetActive(false);
    return *first;
}

// Builds the card and fills the manager's pointers. Two things wait for WireRoundPanels: the
// rating panel, and the click that makes the share button share.
GameOverManager& BuildGameOverPanel(Node& canvas) {
    Node& root = kit::PanelRoot(canvas, "GameOverPanel");
    Node& card = kit::Card(root, {900, 1200});
    kit::Ribbon(card, "Game Over");
    GameOverManager& over = root.Add<GameOverManager>();

    kit::Label(card, "ScoreCaption", "Score", 48, palette::textMuted, {600, 70}, {0, 410});
    over.scoreTxt = &kit::Label(card, "Score", "0", 150, palette::textDark, {800, 180}, {0, 305});
    over.bestScoreTxt =
        &kit::Label(card, "BestScore", "Best: 0", 56, palette::coinDark, {800, 80}, {0, 190});

    // Today's top three, each row a medal, a name and a score.
    Node& list = kit::Box(card, "Top3", {800, 460}, {0, -65});
    // The backing is decoration, so it is kept from catching the pointer.
    list.Add<Image>(palette::ToColor(palette::panelWell), "", 40).raycastTarget = false;
    kit::Label(list, "Title", "Today's top 3", 46, palette::textMuted, {700, 70}, {0, 180});
    static constexpr std::array<const char*, 3> kMedals{"ui/medal_gold.svg", "ui/medal_silver.svg",
                                                        "ui/medal_bronze.svg"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Row" + std::to_string(i + 1);
        // The rows sit at 70, -50 and -170, which leaves 10 between them at a height of 110. A
        // fourth at -290 would fall outside the list box, whose lower edge is at -230.
        Node& row = kit::Box(list, name, {760, 110}, {0, 70.f - i * 120.f});
        kit::Picture(row, "Medal", kMedals[static_cast<size_t>(i)], {96, 96}, {-320, 0});
        // Names and points go into two parallel lists, filled in the order of the medals: index 0
        // is the gold row in both. They show the no-entry text until real results arrive.
        over.top3Txt.push_back(&kit::Label(row, "Name", GameOverManager::kNoEntry, 48,
                                           palette::textDark, {400, 80}, {-50, 0},
                                           TextAlign::Left));
        over.top3Score.push_back(&kit::Label(row, "Points", GameOverManager::kNoEntry, 48,
                                             palette::textDark, {200, 80}, {260, 0},
                                             TextAlign::Right));
    }
    // Waiting for the day's leaderboard: a spinner over the rows.
    Node& spinner = kit::Picture(list, "Loading", "ui/spinner.svg", {128, 128}, {0, -50},
                                 palette::ToColor(palette::textMuted))
                        .node();
    JustRotate& turn = spinner.Add<JustRotate>();
    turn.speed = -240;
    // The spinner is left switched on, so the list starts out in its waiting state.
    over.loadingObject = &spinner;
    over.top3Notice =
        &kit::Wrapping(kit::Label(list, "Notice", "", 46, palette::textDark, {700, 260}, {0, -50}));
    // The notice shares the spinner's place over the middle row, so it starts hidden, and the two
    // should take turns.
    over.top3Notice->node().SetActive(false);

    over.retryButton = &kit::IconButton(card, "RetryButton", "ui/button_primary.svg",
                                        "icons/retry.svg", "Retry", {480, 150}, {0, -425});
    over.homeButton = &kit::RoundButton(card, "HomeButton", "ui/button_round.svg", "icons/home.svg",
                                        150, {-340, -425});
    over.shareButton = &kit::RoundButton(card, "ShareButton", "ui/button_round_purple.svg",
                                         "icons/share.svg", 150, {340, -425});

    // The returned effect sits on the confetti's root node. Moving or switching that node
    // therefore acts on the whole set of bursts and not just on the first.
    over.particleConfienti = &BuildConfetti(card);
    // Under the ribbon and the figures: it celebrates behind "Game Over", never over it.
    over.particleConfienti->node().SetSiblingIndex(0);
    root.Add<UIAnimation>();
    return over;
}

// ---- Pause panel ----

PauseManager& BuildPausePanel(Node& layer) {
    // Unlike the other two panels, this one hangs on a layer with its own Canvas. Its drawing
    // order can thus change without moving the revive and game-over panels.
    Node& root = kit::PanelRoot(layer, "PausePanel");
    Node& card = kit::Card(root, {900, 1120});
    kit::Ribbon(card, "Paused");
    PauseManager& pause = root.Add<PauseManager>();

    pause.resumBtn = &kit::IconButton(card, "ResumeButton", "ui/button_primary.svg",
                                      "icons/play.svg", "Resume", {600, 150}, {0, 300});
    pause.restartBtn = &kit::IconButton(card, "RestartButton", "ui/button_secondary.svg",
                                        "icons/retry.svg", "Restart", {600, 150}, {0, 110});
    pause.homeBtn = &kit::IconButton(card, "HomeButton", "ui/button_danger.svg", "icons/home.svg",
                                     "Home", {600, 150}, {0, -80});

    // The sound and music switches side by side: a round button with the icon, green while on
    // and grey while off, its label beside it.
    auto toggle = [&card](const char* name, const char* icon, const char* text, float x,
                          Button*& button, Image*& iconImage, Text*& label, SwitchFace& face) {
        // The two switches stand at x -210 and 210 and are 400 wide, so they cover -410 to -10 and
        // 10 to 410 and leave 20 between them.
        Node& row = kit::Box(card, name, {400, 160}, {x, -300});
        // Two images are involved: the icon comes back through the last argument, while the
        // button's own background is fetched from its node for the face below. The members are
        // passed in by reference, which lets the same code fill the sound and the music set.
        button = &kit::RoundButton(row, std::string(name) + "Button", "ui/button_round_green.svg",
                                   icon, 120, {-140, 0}, &iconImage);
        label = &kit::Label(row, std::string(name) + "Label", text, 44, palette::textDark,
                            {230, 90}, {60, 0}, TextAlign::Left);
        face = SwitchFace{button->node().Get<Image>(), "ui/button_round_green.svg",
                          "ui/button_round_plain.svg", palette::ToColor(palette::buttonInactive)};
    };
    // Both switches are built looking switched on. The saved setting is not read here, so
    // PauseManager has to refresh them before they can be relied on.
    toggle("Sound", "icons/sound_on.svg", PauseManager::kSoundOnText, -210, pause.soundBtn,
           pause.soundImage, pause.soundSettingTxt, pause.soundFace);
    toggle("Music", "icons/music_on.svg", PauseManager::kMusicOnText, 210, pause.musicBtn,
           pause.musicImage, pause.musicSettingTxt, pause.musicFace);
    // The two "on" names have to match the icons passed to toggle above, otherwise a refresh would
    // change the icon although the setting stayed the same.
    pause.soundOnSpr = "icons/sound_on.svg";
    pause.soundOffSpr = "icons/sound_off.svg";
    pause.musicOnSpr = "icons/music_on.svg";
    pause.musicOffSpr = "icons/music_off.svg";

    root.Add<UIAnimation>();
    return pause;
}

}  // namespace

// Creates the three panels and returns plain pointers to them; the nodes belong to the scene, so
// the result must not be used after it. The panels do not know the board yet: the caller passes
// the result to WireRoundPanels.
RoundPanels BuildRoundPanels(Scene& scene, Node& canvas) {
    scene.BeginAuthoring();
    RoundPanels panels;
    panels.revive = &BuildRevivePanel(canvas);
    panels.gameOver = &BuildGameOverPanel(canvas);

    // The pause panel's own layer: resume puts it back to order 0.
    Node& layer = canvas.AddChild("PauseLayer");
    // Stretched over the whole canvas, so the panel inside is laid out against the same area as
    // the other two.
    layer.MakeRect({0, 0}).rect().Stretch();
    layer.Add<Canvas>(kPanelCanvasOrder);
    // The node is kept and not its Canvas, because WireRoundPanels needs both: the Canvas to
    // raise, and the node to hold the connection.
    panels.pauseCanvas = &layer;
    panels.pause = &BuildPausePanel(layer);

    panels.reviveAnim = panels.revive->node().Get<UIAnimation>();
    panels.gameOverAnim = panels.gameOver->node().Get<UIAnimation>();
    panels.pauseAnim = panels.pause->node().Get<UIAnimation>();
    scene.EndAuthoring();
    return panels;
}

// Builds the panels on the layout's panel canvas, which must exist, and links them to the board. A
// missing board, or one without a GameController, is passed on as null, and the board links are
// then skipped. The rating panel and the sharing are not known at this point.
void BuildRoundPanels(Scene& scene, const AppConfig&, SceneLayout& layout) {
    const RoundPanels panels = BuildRoundPanels(scene, *layout.panelCanvas);
    WireRoundPanels(panels, layout.board ? layout.board->Get<GameController>() : nullptr, nullptr,
                    nullptr);
}

// Adds the rating panel and the sharing to panels that were built earlier. It looks the game-over
// panel up by name, so the name must stay the same as in BuildGameOverPanel; if it isn't found,
// nothing is changed. The null board leaves the links made before as they are.
void WireRatingIntoRoundPanels(Node& panelCanvas, UIAnimation* ratePanel, ShareManager* share) {
    RoundPanels panels;
    if (Node* root = panelCanvas.Find("GameOverPanel"))
        panels.gameOver = root->Get<GameOverManager>();
    WireRoundPanels(panels, nullptr, ratePanel, share);
}

// Links the panels with the parts they work with, in two independent halves: one needs a board,
// the other a game-over panel. It can thus run once with the board and again with the rating
// panel. The order matters, because a later call with a null ratePanel clears the one set before.
// Passing share twice would join the click twice and share two times.
void WireRoundPanels(const RoundPanels& panels, GameController* board, UIAnimation* ratePanel,
                     ShareManager* share) {
    if (board) {
        if (panels.revive) panels.revive->board = board;
        if (panels.pause) panels.pause->board = board;
        // Copied without a test, so a call that has a board but no revive or pause animation
        // clears what the board held.
        board->reviveChange = panels.reviveAnim;
        board->pauseAnim = panels.pauseAnim;
        // The board and PauseManager get the same button, so one tap on Resume can reach both.
        if (panels.pause) board->resumeBtn = panels.pause->resumBtn;
        // Resume lowers the pause layer to 0; pausing brings it back over everything else.
        if (board->pauseBtn && panels.pauseCanvas)
            if (Canvas* layer = panels.pauseCanvas->Get<Canvas>())
                panels.pauseCanvas->Keep(board->pauseBtn->onClick.Join(
                    [layer] { layer->sortingOrder = kPanelCanvasOrder; }));
    }
    if (panels.gameOver) {
        panels.gameOver->ratePanel = ratePanel;
        // The connection is kept on the share manager's node because the handler holds a plain
        // pointer to it. The pause handler above is kept on the pause layer for the same reason.
        if (share && panels.gameOver->shareButton)
            share->node().Keep(
                panels.gameOver->shareButton->onClick.Join([share] { share->Share(); }));
    }
}

}  // namespace dl
