// The main board: five lanes with their neighbours, the block template and its palette, the
// bars' labels and power-up buttons, the hint bar, the input cover, the combo banner, the item
// animations, the tap-to-play button, and the coin-reward and tutorial panels.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/authoring_kit.h"
#include "app/board_builders.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "feedback/button_base.h"
#include "feedback/screen_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/bezier_curve.h"
#include "main_mode/block.h"
#include "main_mode/cannon_controller.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/combo_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/hammer_controller.h"
#include "main_mode/lane.h"
#include "main_mode/lane_touch.h"
#include "main_mode/top_game_controller.h"
#include "panels/start_btn_controller.h"
#include "panels/tutorial_controller.h"
#include "platform/core/ease.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

constexpr float kBlock = kLaneWidth;
constexpr float kHighOffset = kBlock / 2;

std::vector<Color> BlockPalette() {
    std::vector<Color> out;
    for (const palette::Rgba& c : palette::blockColors) out.push_back(palette::ToColor(c));
    return out;
}

// A round power-up button with its icon and a price tag under it.
Button& PowerUpButton(Node& bar, const std::string& name, const std::string& face,
                      const std::string& icon, float x, Text** price) {
    Node& n = kit::Box(bar, name, {150, 150}, {x, 18});
    n.Add<Image>(Color::White(), face);
    Button& button = n.Add<Button>();
    n.Add<ButtonBase>();
    kit::Picture(n, "Icon", icon, {104, 104}, {0, 4});
    Node& tag = kit::Box(n, "PriceTag", {150, 52}, {0, -76});
    Image& tagImage = tag.Add<Image>(palette::ToColor(palette::textDark).WithAlpha(0.85f));
    tagImage.cornerRadius = 26;
    tagImage.raycastTarget = false;
    kit::Picture(tag, "Coin", "ui/coin.svg", {40, 40}, {-46, 0});
    *price = &kit::OutlinedLabel(tag, "Price", "", 38, {96, 48}, {18, 1}, palette::coinLight, 2);
    return button;
}

float Clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// The cannon pops up from its button, recoils as it fires and drops away again; the rocket
// swings out to the left on its way to the target.
void AuthorCannon(Node& board, GameController& gc) {
    Node& cannon = kit::Box(board, "Cannon", {230, 230}, {20, -560});
    kit::Picture(cannon, "Sprite", "icons/cannon.svg", {230, 230});
    cannon.SetLocalScale(0);
    Node& muzzle = kit::Box(cannon, "Muzzle", {10, 10}, {72, 72});
    CannonController& controller = cannon.Add<CannonController>();
    Animator& anim = cannon.Add<Animator>();
    Node* n = &cannon;
    anim.AddState(
        "CannonShoot", 0.55f,
        [n](float t) {
            const float in = Evaluate(Ease::OutBack, Clamp01(t / 0.35f));
            const float kick = t > 0.8f ? std::sin((t - 0.8f) / 0.2f * 3.14159f) : 0;
            n->SetLocalScale(in * (1 - 0.12f * kick));
            n->SetLocalRotation(-6 * kick);
        },
        "Hide");
    anim.AddState("Hide", 0.3f, [n](float t) {
        n->SetLocalScale(1 - Evaluate(Ease::InBack, t));
        n->SetLocalRotation(0);
    });
    // The event at the end of the shot.
    cannon.Keep(anim.onStateEnd.Join([&controller](const std::string& state) {
        if (state == "CannonShoot") controller.OnShootDone();
    }));
    gc.cannonAnim = &anim;
    gc.topCannon = &muzzle;
    gc.leftPos = &kit::Box(board, "RocketCurve", {10, 10}, {-520, 500});
}

// A hammer rises over its target, swings down and strikes at the end of its animation.
void AuthorHammer(Node& board, GameController& gc, const std::string& name,
                  const std::string& sprite, bool column) {
    Node& hammer = kit::Box(board, name, {230, 230}, {0, 320});
    kit::Picture(hammer, "Sprite", sprite, {230, 230});
    hammer.SetLocalScale(0);
    HammerController& controller = hammer.Add<HammerController>();
    controller.board = &gc;
    Animator& anim = hammer.Add<Animator>();
    Node* n = &hammer;
    anim.AddState(
        "hammerAnim", 0.6f,
        [n, column, &controller](float t) {
            // The column hammer strikes over the chosen lane, the number hammer over
            // the middle of the board.
            if (column)
                if (const std::optional<Vec2> at = controller.ColumnStrikePoint())
                    n->SetPosition(*at);
            const float in = Evaluate(Ease::OutBack, Clamp01(t / 0.3f));
            const float swing = Evaluate(Ease::InBack, Clamp01((t - 0.3f) / 0.7f));
            n->SetLocalScale(in);
            n->SetLocalRotation(40 - 95 * swing);
        },
        "Hide");
    anim.AddState("Hide", 0.3f, [n](float t) { n->SetLocalScale(1 - Evaluate(Ease::InQuad, t)); });
    // The event at the end of the strike.
    hammer.Keep(anim.onStateEnd.Join([&controller](const std::string& state) {
        if (state == "hammerAnim") controller.OnHammerDone();
    }));
    if (column) {
        gc.hammerCol = &anim;
    } else {
        gc.hammerNum = &anim;
    }
}

// The combo banner over the lanes: the praise picture, its word and a burst of stars.
void AuthorComboBanner(Node& board) {
    Node& sparkleNode = kit::Box(board, "ComboSparkle", {10, 10}, {0, 300});
    ParticleEffect& sparkle = sparkleNode.Add<ParticleEffect>();
    sparkle.sprite = "blocks/star_particle.svg";
    sparkle.burstCount = 18;
    sparkle.minSpeed = 300;
    sparkle.maxSpeed = 700;
    sparkle.gravity = {0, -600};
    sparkle.startSize = 46;
    sparkle.endSize = 8;
    sparkle.lifetime = 0.8f;
    sparkle.startColor = palette::ToColor(palette::coinLight);
    sparkle.endColor = palette::ToColor(palette::confetti[0]).WithAlpha(0);

    Image& image =
        kit::Picture(board, "ComboBanner", "banners/combo_0_good.svg", {820, 308}, {0, 300});
    Node& banner = image.node();
    Text& word =
        kit::OutlinedLabel(banner, "Word", "", 96, {560, 120}, {0, 0}, palette::textLight, 6);
    ComboController& combo = banner.Add<ComboController>();
    combo.comboImg = &image;
    combo.comboTxt = &word;
    combo.comboParticle = &sparkle;
    // The ten praise words as players spell them, one banner each.
    combo.spriteCombo = {
        {"banners/combo_0_good.svg", "Good!"},
        {"banners/combo_1_great.svg", "Great!"},
        {"banners/combo_2_cool.svg", "Cool!"},
        {"banners/combo_3_perfect.svg", "Perfect!"},
        {"banners/combo_4_amazing.svg", "Amazing!"},
        {"banners/combo_5_welldone.svg", "Well done!"},
        {"banners/combo_6_awesome.svg", "Awesome!"},
        {"banners/combo_7_fantastic.svg", "Fantastic!"},
        {"banners/combo_8_incredible.svg", "Incredible!"},
        {"banners/combo_9_wonderfull.svg", "Wonderful!"},
    };
}

// The bar across the top: score, best score and the next block.
void AuthorTopBar(Node& top, GameController& gc) {
    BoardHud::Labels& labels = gc.hud().labels;
    Text& score = kit::OutlinedLabel(top, "ScoreLabel", "Score: 0", 66, {520, 84}, {-60, 30});
    score.align = TextAlign::Left;
    labels.score = &score;
    kit::Picture(top, "BestCup", "ui/cup_gold.svg", {62, 62}, {-290, -44});
    Text& best =
        kit::OutlinedLabel(top, "BestLabel", "0", 46, {400, 64}, {-50, -44}, palette::coinLight, 2);
    best.align = TextAlign::Left;
    labels.best = &best;

    kit::OutlinedLabel(top, "NextCaption", "NEXT", 40, {160, 56}, {250, 0}, palette::coinLight, 3);
    kit::Picture(top, "NextFrame", "blocks/next_frame.svg", {150, 150}, {385, 0});
    labels.nextImage =
        &kit::Picture(top, "NextBlock", "blocks/block_face.svg", {116, 116}, {385, 0});
    Node& preview = labels.nextImage->node();
    labels.next = &kit::OutlinedLabel(preview, "Number", "2", 56, {100, 80}, {0, 6});

    // The board shows the pause button once there is a pause panel.
    Node& pause = kit::Box(top, "PauseButton", {120, 120}, {-400, 0});
    pause.Add<Image>(Color::White(), "ui/button_round_purple.svg");
    gc.pauseBtn = &pause.Add<Button>();
    pause.Add<ButtonBase>();
    kit::Picture(pause, "Icon", "icons/pause.svg", {64, 64});
}

// The power-up hint bar slides down over the top bar and hides above it, out of its mask.
void AuthorHintBar(Node& top, GameController& gc) {
    Node& holder = kit::Box(top, "TopGame", {0, 0});
    holder.rect().Stretch();
    holder.Add<RectMask>();
    Node& bar = kit::Picture(holder, "ItemTutor", "ui/hint_bar.svg", {900, 170},
                             {0, TopGameController::kHiddenY})
                    .node();
    Image& icon = kit::Picture(bar, "Icon", "icons/cannon.svg", {120, 120}, {-370, 0});
    Text& text =
        kit::Wrapping(kit::Label(bar, "Hint", "", 44, palette::textDark, {680, 140}, {60, 0}));
    TopGameController& hint = holder.Add<TopGameController>();
    hint.itemTutor = &bar;
    hint.imgIcon = &icon;
    hint.txtTutor = &text;
    hint.iconSpr = {"icons/cannon.svg", "icons/hammer_column.svg", "icons/hammer_number.svg"};
    hint.tutorTxt = {"Tap a block to blast it\nwith the cannon",
                     "Tap a block to clear\nits whole lane",
                     "Tap a block to smash every\nblock with its number"};
    gc.topGame = &hint;
}

// The bar across the bottom: the coin balance and the three power-ups with their prices.
void AuthorBottomBar(Node& bottom, GameController& gc) {
    BoardHud::Labels& labels = gc.hud().labels;
    Node& purse = kit::Box(bottom, "Coins", {260, 96}, {-330, 14});
    Image& purseImage = purse.Add<Image>(palette::ToColor(palette::textDark).WithAlpha(0.75f));
    purseImage.cornerRadius = 48;
    purseImage.raycastTarget = false;
    kit::Picture(purse, "CoinIcon", "ui/coin.svg", {84, 84}, {-86, 0});
    Text& coins =
        kit::OutlinedLabel(purse, "CoinsLabel", "0", 52, {160, 80}, {34, 2}, palette::coinLight, 2);
    labels.coins = &coins;

    gc.rocketBtn = &PowerUpButton(bottom, "CannonButton", "ui/button_round_red.svg",
                                  "icons/cannon.svg", 20, &labels.cannonPrice);
    gc.removeColumnBtn = &PowerUpButton(bottom, "ColumnHammerButton", "ui/button_round_purple.svg",
                                        "icons/hammer_column.svg", 200, &labels.hammerColPrice);
    gc.remove3LineBtn = &PowerUpButton(bottom, "NumberHammerButton", "ui/button_round_green.svg",
                                       "icons/hammer_number.svg", 380, &labels.hammerNumsPrice);
    labels.priceColor = palette::ToColor(palette::coinLight);
    labels.priceDimColor = palette::ToColor(palette::textMuted);

    // Over the power-ups for a moment when one is refused, saying why.
    Node& hint = kit::Box(bottom, "ItemRefusedHint", {540, 84}, {150, 150});
    Image& hintImage = hint.Add<Image>(palette::ToColor(palette::textDark).WithAlpha(0.9f));
    hintImage.cornerRadius = 42;
    hintImage.raycastTarget = false;
    gc.itemRefusedTxt = &kit::OutlinedLabel(hint, "Text", GameController::kWaitForBlock, 40,
                                            {500, 70}, {0, 2}, palette::textLight, 2);
    hint.SetActive(false);
    gc.itemRefusedHint = &hint;
}

// The five lanes, left to right, each with the neighbours beside it.
void AuthorLanes(Node& board, GameController& gc) {
    Node& lanes = board.AddChild("Lanes");
    lanes.MakeRect({0, 0}).rect().Stretch();
    // Drawn right after the board's backdrop, under the warning and the bars.
    lanes.SetSiblingIndex(1);
    HorizontalLayoutGroup& layout = lanes.Add<HorizontalLayoutGroup>();
    layout.childControlWidth = true;
    gc.layout = &layout;
    for (int i = 0; i < kLaneCount; ++i) {
        Node& laneNode = kit::Box(lanes, "Lane " + std::to_string(i), {kBlock, kBlock * kRowCount});
        Image& image =
            laneNode.Add<Image>(palette::ToColor(palette::laneDefault), "ui/lane_column.svg");
        // The entry row, where a new block grows in.
        Node& entry = kit::Box(laneNode, "EntryRow", {kBlock, kBlock});
        Image& glow = entry.Add<Image>(Color::White().WithAlpha(0.07f));
        glow.cornerRadius = 30;
        glow.raycastTarget = false;
        Lane& lane = laneNode.Add<Lane>();
        lane.defaultColor = palette::ToColor(palette::laneDefault);
        lane.hightLineColor = palette::ToColor(palette::laneHighlight);
        lane.laneImg = &image;
        laneNode.Add<LaneTouch>().board = &gc;
        gc.allLanes.push_back(&lane);
    }
    for (size_t i = 0; i < gc.allLanes.size(); ++i) {
        if (i > 0) gc.allLanes[i]->laneNeighboor.push_back(gc.allLanes[i - 1]);
        if (i + 1 < gc.allLanes.size()) gc.allLanes[i]->laneNeighboor.push_back(gc.allLanes[i + 1]);
    }
}

// The warning pulses while it shows.
void AuthorWarning(Node& warning) {
    Image* image = warning.Get<Image>();
    Animator& pulse = warning.Add<Animator>();
    pulse.defaultState = "Pulse";
    pulse.AddState(
        "Pulse", 0.45f,
        [image](float t) {
            if (image) image->color.a = 0.55f + 0.45f * std::sin(t * 3.14159f);
        },
        "Pulse");
}

// Between rounds: a dim cover over the board with the tap-to-play badge and a way to the tutorial.
void AuthorTapToPlay(Node& screen, Node& board, GameController& gc, TutorialController& tutorial) {
    Node& root = kit::Box(screen, "TapToPlay", {0, 0});
    root.rect().Stretch();
    // Above the play screen's other layers: the advance grid waits behind it in that mode.
    root.Add<Canvas>(kPlayCanvasOrder + 1);
    Image& cover = root.Add<Image>(palette::ToColor(palette::dimCover).WithAlpha(0.5f));
    Button& button = root.Add<Button>();
    ButtonBase& touch = root.Add<ButtonBase>();

    Node& hint = kit::Box(root, "Hint", {10, 10});
    Image& hintImage = hint.Add<Image>(Color::Clear());
    hintImage.raycastTarget = false;
    Node& badge = kit::Picture(hint, "Badge", "ui/button_primary.svg", {600, 180}, {0, 60}).node();
    kit::Picture(badge, "Icon", "icons/play.svg", {96, 96}, {-200, 6});
    kit::OutlinedLabel(badge, "Caption", "Tap to play", 70, {420, 120}, {50, 6});
    // A shine sweeps across the badge, as across every big button, to draw the eye to it.
    badge.Add<RectMask>();
    touch.isHightLight = true;
    touch.highLightObj = &kit::Picture(badge, "Shine", "ui/shine_strip.svg", {160, 480},
                                       {ButtonBase::kShineFrom, 0}, Color::White().WithAlpha(0.55f))
                              .node();

    Node& help = kit::Box(hint, "HowToPlay", {420, 120}, {0, -150});
    help.Add<Image>(Color::White(), "ui/button_secondary.svg");
    Button& helpButton = help.Add<Button>();
    help.Add<ButtonBase>();
    kit::Picture(help, "Icon", "icons/help.svg", {60, 60}, {-140, 4});
    kit::OutlinedLabel(help, "Caption", "How to play", 48, {300, 90}, {36, 4});
    // Its Play starts the round that waits behind this screen.
    tutorial.node().Keep(helpButton.onClick.Join([&tutorial] { tutorial.Open(nullptr, true); }));

    // And the way back home, which Escape takes too.
    Node& home = kit::Box(hint, "HomeButton", {420, 120}, {0, -290});
    home.Add<Image>(Color::White(), "ui/button_secondary.svg");
    Button& homeButton = home.Add<Button>();
    home.Add<ButtonBase>();
    kit::Picture(home, "Icon", "icons/home.svg", {60, 60}, {-140, 4});
    kit::OutlinedLabel(home, "Caption", "Home", 48, {300, 90}, {36, 4});

    StartBtnController& start = root.Add<StartBtnController>();
    start.homeBtn = &homeButton;
    start.classicModeObj = &board;
    start.activeColor = cover.color;
    start.inactiveColor = Color::Clear();
    start.mainImg = &cover;
    start.subImg = &hintImage;
    gc.tapToPlayBtn = &button;
}

}  // namespace

void BuildBoard(Scene& scene, const AppConfig&, SceneLayout& layout) {
    Node& systems = scene.CreateNode("MainModeSystems");
    systems.Add<GameStatistic>();
    systems.Add<GameManager>();
    systems.Add<BezierCurve>();

    // The board's own rect is the lanes' frame; its origin sits where the lanes' middle row
    // does, so that moving the board to the world origin puts the whole play area in view.
    Node& board = *layout.board;
    board.rect().pivot = {0.5f, 0.5f + kHighOffset / (kBlock * kRowCount)};
    board.SetAnchoredPosition({0, 0});
    GameController& gc = board.Add<GameController>();
    // A screen's close button clears a pending coin reward of this board.
    ScreenBase::coinRewardGate = &gc;

    AuthorLanes(board, gc);
    gc.backgroundRect = layout.boardBackground;
    gc.topUiContainer = layout.topBar;
    gc.botUiContainer = layout.bottomBar;
    gc.gradientWarning = layout.warningGradient;
    AuthorWarning(*layout.warningGradient);

    const std::vector<Color> colors = BlockPalette();
    gc.blockTemplate = BlockPrefab(colors);
    gc.templateColors = colors;
    gc.scoreNotice = ScoreNoticePrefab();
    gc.onMergeParticle = MergeBurstPrefab();
    gc.rocketEffect = RocketPrefab();
    gc.hamerColParticles = ColumnSweepPrefab();
    gc.blockDownParticle = LandingPuffPrefab(true);
    gc.blockDownNormal = LandingPuffPrefab(false);

    AuthorTopBar(*layout.topBar, gc);
    AuthorHintBar(*layout.topBar, gc);
    AuthorBottomBar(*layout.bottomBar, gc);

    // Over the lanes: touches stop here while it is on.
    Node& coverNode = kit::Box(
        board, "InputCover", {kBlock * kLaneCount + 64, kBlock * kRowCount + 64}, {0, kHighOffset});
    gc.cover = &coverNode.Add<Image>(Color::Clear());
    gc.cover->SetEnabled(false);

    AuthorComboBanner(board);
    AuthorCannon(board, gc);
    AuthorHammer(board, gc, "HammerColumn", "blocks/hammer.svg", true);
    AuthorHammer(board, gc, "HammerNumber", "blocks/hammer_gold.svg", false);

    gc.coinReward = &BuildCoinRewardPanel(*layout.panelCanvas);
    if (CoinRewardController* reward = gc.coinReward->node().Get<CoinRewardController>())
        reward->board = &gc;
    TutorialController& tutorial = BuildTutorialPanel(*layout.panelCanvas);
    AuthorTapToPlay(*layout.playScreen, board, gc, tutorial);
}

}  // namespace dl
