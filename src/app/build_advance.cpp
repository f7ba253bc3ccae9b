// The advance screen: the shell and its sound player, the statistic, the grid's world node with
// its backdrop and templates, the advance canvas with the game window (score, best, win counter,
// time line, pause button) and the menu window, and the four popups.
#include <cstdio>
#include <string>
#include <vector>

#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/block_game1.h"
#include "advance_mode/cell.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "app/advance_builders.h"
#include "app/authoring_kit.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "app/start_button_order.h"
#include "feedback/button_base.h"
#include "feedback/ui_animation.h"
#include "main_mode/despawn.h"
#include "panels/game_over_manager.h"
#include "panels/pause_manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "platform/core/box_collider_2d.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/sprite_renderer.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// Where the grid's centre sits in the world: a little below the middle, under the top bar.
constexpr Vec2 kBoardPosition{0, -0.9f};
// The 0.94 leaves 0.03 of a cell free on each side, so the pictures of two neighbouring blocks
// stand 0.06 apart while the blocks themselves keep the full cell pitch.
constexpr float kBlockArt = 0.94f;  // a block's picture inside its 1 x 1 cell

// The id is padded to two digits, so 7 gives "blocks/adv_block_07.svg". Even the longest int makes
// 32 characters, which fits the 48-byte buffer with its terminator.
std::string BlockSprite(int id) {
    char name[48];
    std::snprintf(name, sizeof name, "blocks/adv_block_%02d.svg", id);
    return name;
}

// A clip that can't be loaded becomes an empty one with a warning in the log, so a missing sound
// doesn't stop the screen from being built.
AudioClip LoadAdvanceClip(const AppConfig& config, const std::string& name) {
    if (std::optional<AudioClip> clip = LoadSoundClip(config, name)) return *clip;
    Log::Warning("no sound " + name + " for the advance mode; it stays silent");
    return {};
}

void BuildAdvanceAudio(Node& systems, const AppConfig& config) {
    DragAndMergeAudioManager& audio = systems.Add<DragAndMergeAudioManager>();
    const std::pair<AudioClipType, const char*> clips[] = {
        {AudioClipType::BGM, "advance_bgm"},
        {AudioClipType::DEATH, "advance_death"},
        {AudioClipType::FIREWORK, "advance_firework"},
        {AudioClipType::OTHER, "advance_other"},
        {AudioClipType::SYNTHESIS, "advance_synthesis"},
        {AudioClipType::TROPHY, "advance_trophy"},
    };
    // A type whose file is missing still gets its entry, holding an empty clip, so the list has
    // one entry for each of the six types whatever is on disk.
    for (const auto& [type, name] : clips)
        audio.listAudioStruct.push_back({type, LoadAdvanceClip(config, name)});
    // Both sources are created even when no clip was loaded, unlike the outputs of
    // BuildAudioManager, which stay null when they have nothing to play. The manager owns them.
    // Sound and music have separate sources, so looping the music doesn't loop the effects.
    audio.AS_SOUND = std::make_unique<AudioSource>("advanceSound");
    audio.AS_MUSIC = std::make_unique<AudioSource>("advanceMusic");
    audio.AS_MUSIC->SetLoop(true);
    // Sound and music share one pair of icons; giving either its own picture means splitting these
    // chained assignments.
    audio.sprSoundOn = audio.sprMusicOn = "icons/sound_on.svg";
    audio.sprSoundOff = audio.sprMusicOff = "icons/sound_off.svg";
}

// The bar across the top: pause, score, best, wins, the hearts and the time line under them.
void BuildGameWindow(Node& window, GameplayControl& gc) {
    // A reference into the HUD of the grid's controller: the labels created below are stored there
    // as plain pointers, while their nodes belong to the window.
    GridHud::Labels& labels = gc.hud().labels;
    Node& pause = kit::Box(window, "PauseButton", {140, 140}, {-430, 860});
    pause.Add<Image>(Color::White(), "ui/button_round_purple.svg");
    gc.pauseBtn = &pause.Add<Button>();
    pause.Add<ButtonBase>();
    kit::Picture(pause, "Icon", "icons/pause.svg", {80, 80}, {0, 4});

    // The captions in the gold of the main mode's NEXT: they must read on the dark sky.
    kit::OutlinedLabel(window, "ScoreCaption", "SCORE", 40, {360, 56}, {-40, 905},
                       palette::coinLight, 3);
    labels.score = &kit::OutlinedLabel(window, "Score", "0", 104, {420, 120}, {-40, 820},
                                       palette::textLight, 4);

    kit::OutlinedLabel(window, "BestCaption", "BEST", 34, {120, 48}, {168, 890}, palette::coinLight,
                       2);
    kit::Picture(window, "BestCup", "ui/cup_gold.svg", {64, 64}, {260, 890});
    labels.best =
        &kit::OutlinedLabel(window, "Best", "0", 52, {220, 70}, {400, 890}, palette::coinLight, 2);
    // Left alignment keeps the first digit in place as the number grows. The move from 400 to 410
    // puts this label at the same x as WinCount, which is equally wide, so the two figures start
    // on one line.
    labels.best->align = TextAlign::Left;
    labels.best->node().SetAnchoredPosition({410, 890});
    kit::OutlinedLabel(window, "WinsCaption", "WINS", 34, {120, 48}, {168, 800}, palette::coinLight,
                       2);
    kit::Picture(window, "WinCup", "ui/medal_gold.svg", {64, 64}, {260, 800});
    labels.winCount = &kit::OutlinedLabel(window, "WinCount", "x 0", 52, {220, 70}, {410, 800},
                                          palette::textLight, 2);
    labels.winCount->align = TextAlign::Left;
    // The hearts under the pause button: each continue after a loss takes one.
    for (int i = 0; i < 2; ++i)
        labels.hearts.push_back(&kit::Picture(window, "Heart" + std::to_string(i + 1),
                                              "ui/heart.svg", {56, 56},
                                              {-465.f + 70.f * static_cast<float>(i), 740}));

    // The time line: the fill shrinks from the right as the next line comes due.
    kit::OutlinedLabel(window, "TimeLineCaption", "NEXT LINE", 34, {400, 48}, {0, 700},
                       palette::coinLight, 2);
    // The frame's node is the parent of the fill, so the two move together. The fill of 884 x 48
    // centred in 900 x 64 leaves a border of 8 units on each side.
    Node& bar =
        kit::Picture(window, "TimeLine", "ui/timeline_frame.svg", {900, 64}, {0, 645}).node();
    labels.timeLine = &kit::Picture(bar, "Fill", "ui/timeline_fill.svg", {884, 48}, {0, 0});

    kit::Wrapping(kit::OutlinedLabel(window, "Hint", "Drag a block onto its twin to merge", 40,
                                     {1000, 70}, {0, 560}, palette::textLight, 2));
}

}  // namespace

Prefab AdvanceCellPrefab() {
    return {"AdvanceCell", [](Node& root) {
                // One unit is one cell here. The sorting orders of the advance mode build up from
                // the backdrop at -1 through the cells at 1, the connectors at 3 and the blocks at
                // 4 to the merge effect at 5; a new layer has to find its place among these.
                root.Add<SpriteRenderer>("ui/grid_cell.svg", Vec2{1, 1}).sortingOrder = 1;
                root.Add<Cell>();
            }};
}

Prefab AdvanceBlockPrefab() {
    return {"AdvanceBlock", [](Node& root) {
                SpriteRenderer& art =
                    root.Add<SpriteRenderer>(BlockSprite(1), Vec2{kBlockArt, kBlockArt});
                art.sortingOrder = 4;
                BoxCollider2D& box = root.Add<BoxCollider2D>();
                // The touch area is the whole cell, not the 0.94 of the picture, so there is no
                // dead strip between neighbouring blocks.
                box.size = {1, 1};
                box.isTrigger = true;
                BlockGame1& block = root.Add<BlockGame1>();
                // The block keeps a pointer to the renderer on its own node, so the picture can be
                // changed from there; sprite 1 set above is just what the template starts with.
                block.render = &art;
            }};
}

Prefab AdvanceLinePrefab() {
    return {
        "AdvanceLine", [](Node& root) {
            // As wide as a cell but only 0.3 high, and sorted one below the blocks, so where it
            // overlaps a block it is hidden behind the picture.
            root.Add<SpriteRenderer>("blocks/adv_connector.svg", Vec2{1, 0.3f}).sortingOrder = 3;
        }};
}

Prefab AdvanceMergeEffectPrefab() {
    return {"AdvanceMerge", [](Node& root) {
                // Drawn over the blocks.
                root.Add<Canvas>(5);
                ParticleEffect& ring = root.Add<ParticleEffect>();
                ring.sprite = "blocks/adv_merge_ring.svg";
                // One particle without speed makes the ring: it stays where the merge happened,
                // grows from 0.6 to 2 cells in 0.35 seconds and fades out through the alpha of its
                // end colour.
                ring.burstCount = 1;
                ring.minSpeed = ring.maxSpeed = 0;
                ring.startSize = 0.6f;
                ring.endSize = 2.0f;
                ring.lifetime = 0.35f;
                ring.startColor = Color::White();
                ring.endColor = Color::White().WithAlpha(0);
                ring.playOnEnable = true;
                // The sparks need settings of their own, so they sit on a child node with a second
                // emitter.
                Node& sparks = root.AddChild("Sparks");
                ParticleEffect& burst = sparks.Add<ParticleEffect>();
                burst.sprite = "blocks/star_particle.svg";
                burst.burstCount = 10;
                burst.minSpeed = 1.5f;
                burst.maxSpeed = 3.5f;
                burst.startSize = 0.32f;
                burst.endSize = 0.05f;
                burst.lifetime = 0.45f;
                // Ten stars fly 0.7 to 1.6 cells in their 0.45 seconds before gravity is counted.
                // Gravity takes 1.8 off the upward speed in that time, so a star sent up at 1.5 is
                // falling at the end and one sent up at 3.5 still rises.
                burst.gravity = {0, -4};
                burst.startColor = palette::ToColor(palette::coinLight);
                burst.endColor = Color::White().WithAlpha(0);
                burst.playOnEnable = true;
                // Despawn sits on the root, above both emitters, so ring and sparks leave
                // together. The sparks last longest, 0.45 seconds against 0.35 for the ring.
                root.Add<Despawn>();
            }};
}

// Call this after the panels and the main board are built: the shared pause, revive and game-over
// panels and the tap-to-play button are looked up by name in the layout. One that isn't found is
// skipped without a message and stays unconnected to the grid.
void BuildAdvanceScreen(Scene& scene, const AppConfig& config, SceneLayout& layout) {
    // Components are added first and get their pointers afterwards, so the whole build stays
    // between this call and EndAuthoring; an early return in between would leave the authoring
    // open.
    scene.BeginAuthoring();
    Node& systems = scene.CreateNode("AdvanceModeSystems");
    systems.Add<AdvanceGameStatistic>();
    BuildAdvanceAudio(systems, config);

    // The grid in the world, one unit per cell; its backdrop frames 6 x 8 cells.
    Node& board = scene.CreateNode("AdvanceBoard");
    board.SetPosition(kBoardPosition);
    // At 150 picture units to a cell the backdrop measures 6.4 x 8.4, which leaves a border of 0.2
    // round the 6 x 8 cells.
    SpriteRenderer& backdrop = board.AddChild("BoardBackground")
                                   .Add<SpriteRenderer>("backgrounds/advance_board.svg",
                                                        Vec2{960.f / 150.f, 1260.f / 150.f});
    backdrop.sortingOrder = -1;

    Node& canvas = scene.CreateCanvas("AdvanceCanvas", -1);
    // The controller goes on the board's node before the popups are built, because each popup
    // fetches it from there with board.Get.
    GameplayControl& gc = board.Add<GameplayControl>();
    gc.board = &board;
    gc.mainCanvas = canvas.Get<Canvas>();
    // Without a configured seed this is 0, so the controller can't tell a missing seed from a
    // configured 0.
    gc.seed = config.seed.value_or(0);
    // The order counts: cell, block, connector, merge effect. They share one type, so two swapped
    // entries would still compile.
    gc.prefapsDatabase = {AdvanceCellPrefab(), AdvanceBlockPrefab(), AdvanceLinePrefab(),
                          AdvanceMergeEffectPrefab()};
    // The loop starts at 0 and includes kMaxId so that a sprite's index in the list equals its
    // block id; dropping the first entry would shift each picture by one.
    for (int id = 0; id <= BlockGame1::kMaxId; ++id)
        gc.blockSpritesDatabase.listBlockSprites.push_back(BlockSprite(id));
    // The controller keeps a plain pointer to this object, so it must outlive the function; being
    // static, it is also shared if the screen is built again.
    static StartButtonOrder order;
    gc.screenOrder = &order;

    Node& gameWindow = kit::Box(canvas, "GameWindow", {0, 0});
    gameWindow.rect().Stretch();
    BuildGameWindow(gameWindow, gc);
    // The menu window: a dim backdrop behind the lose popup and the start-level menu.
    Node& menuWindow = kit::PanelRoot(canvas, "MenuWindow");
    // The menu window starts hidden and the game window shown. It is created before the popups,
    // which makes it an earlier sibling that lies beneath them.
    menuWindow.SetActive(false);

    DragAndMergeManager& shell = systems.Add<DragAndMergeManager>();
    shell.listWindows = {{WindowName::WINDOW_MENU, &menuWindow},
                         {WindowName::WINDOW_GAME, &gameWindow}};
    shell.listPopups = BuildAdvancePopups(canvas, board);
    // The pointer is copied once, here, so the sound player has to exist by now; BuildAdvanceAudio
    // added it above.
    shell.audioManager = DragAndMergeAudioManager::instance;

    if (Node* pauseRoot =
            layout.panelCanvas ? layout.panelCanvas->Find("PauseLayer/PausePanel") : nullptr) {
        gc.pauseAnim = pauseRoot->Get<UIAnimation>();
        gc.pauseLayer = pauseRoot->parent()->Get<Canvas>();
        gc.pauseLayerOrder = kPanelCanvasOrder;
        if (PauseManager* pause = pauseRoot->Get<PauseManager>()) {
            // The resume button is copied from the pause manager at this moment, so the pause
            // panel must already have its button. The next line links the other way, from the
            // panel to the grid.
            gc.resumeBtn = pause->resumBtn;
            pause->grid = &gc;
        }
    }
    // The round panels serve both modes: the revive and the game over know the grid too.
    if (layout.panelCanvas) {
        if (Node* revive = layout.panelCanvas->Find("RevivePanel"))
            if (ReviveManager* manager = revive->Get<ReviveManager>()) manager->grid = &gc;
        if (Node* over = layout.panelCanvas->Find("GameOverPanel"))
            if (GameOverManager* manager = over->Get<GameOverManager>()) manager->grid = &gc;
    }
    // The tap-to-play button keeps the advance screen's order; the pause panel is shared.
    if (Node* tap = layout.playScreen ? layout.playScreen->Find("TapToPlay") : nullptr)
        if (StartBtnController* start = tap->Get<StartBtnController>()) {
            // BuildBoard gave this button the classic board; here it gets the advance mode's side:
            // the grid, its canvas and its backdrop.
            start->advanceModeObj = &board;
            start->advanceCanvas = canvas.Get<Canvas>();
            start->gameBoardSpr = &backdrop;
        }
    scene.EndAuthoring();
}

}  // namespace dl
