// An advance game as a player meets it on the play screen: lost, continued twice through the
// revive offer, lost for good with its own figures and record, then started again; the start
// level menu, the pause panel and the way home.
#include "ad_networks/ad_network_b.h"
#include "ad_networks/ad_settings.h"
#include "ad_networks/recording_ad_presenter.h"
#include "ads/ad_rewards.h"
#include "advance_mode/advance_fixture.h"
#include "advance_mode/popup_menu.h"
#include "app/build_ads.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl::testing {

namespace {
// Node paths are looked up by name from the scene root, so renaming a node on the revive panel or
// in the advance popups breaks these tests.
constexpr const char* kPayCoins = "PanelCanvas/RevivePanel/Content/ReviveCoinsButton";
constexpr const char* kDecline = "PanelCanvas/RevivePanel/Content/CloseChanceButton";
constexpr const char* kPopupLose = "AdvanceCanvas/Popups/PopupLose";
constexpr const char* kPopupMenu = "AdvanceCanvas/Popups/PopupMenu";
}  // namespace

// Adds the loss and the lookups by path to the base fixture. The tests act through on-screen
// buttons where they can and reach into the statics only to set up a state or read a result.
class AdvanceFlowTest : public AdvanceTest {
protected:
    // A line falls due with a block in the top row; the revive offer slides in.
    void LoseNow() {
        // Row 7 is the top row, so the line called for next cannot be added. An ID of 9 differs
        // from the ones and twos of the first two lines. After a continue the block falls from row
        // 7 onto row 2, and the one from a second loss onto row 3.
        Put(5, 7, 9);
        gc().AddNewLine();
        // What the loss leads to depends on the hearts: with one left the state becomes CONTINUE,
        // with none LOSE. The second of running lets the panel arrive before a test taps it.
        runtime->RunFor(1);
    }
    Node& Find(const std::string& path) {
        Node* n = runtime->FindNode(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    std::string TextOf(const std::string& path) { return Find(path).Get<Text>()->text; }
    bool Shown(const std::string& path) { return Find(path).activeInHierarchy(); }
    // The reverse of a loss, which sends the canvas, cells and blocks to order -100. Blocks at 4
    // draw over cells at 2.
    void ExpectBoardInFront() {
        EXPECT_EQ(AdvanceCanvasOrder(), 0);
        for (const SpriteRenderer* r : gc().cellRenderers) EXPECT_EQ(r->sortingOrder, 2);
        for (const SpriteRenderer* r : gc().blockRenderers) EXPECT_EQ(r->sortingOrder, 4);
    }
};

TEST_F(AdvanceFlowTest, TwoContinuesThenALossEndWithTheModesOwnFiguresAndRecord) {
    GameStatistic::CurrCoins(5000);
    TapPlay();
    runtime->RunFor(0.6f);
    gc().Score(37);
    gc().SetLevelMax(8);

    auto heartAlpha = [this](size_t i) { return gc().hud().labels.hearts.at(i)->color.a; };
    EXPECT_EQ(heartAlpha(0), 1.f);
    EXPECT_EQ(heartAlpha(1), 1.f);
    for (int heartsLeft : {1, 0}) {
        LoseNow();
        EXPECT_EQ(DragAndMergeManager::state, GameState::CONTINUE);
        EXPECT_EQ(TextOf("PanelCanvas/RevivePanel/Content/Score"), "37");
        // The video's offer says what the advance continue does.
        if (heartsLeft == 1) {
            EXPECT_EQ(TextOf("PanelCanvas/RevivePanel/Content/ReviveAdsButton/Label"),
                      "Clear 2 rows");
        }
        ASSERT_TRUE(runtime->TapNode(kPayCoins));
        runtime->RunFor(1);
        EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
        EXPECT_EQ(DragAndMergeManager::heart, heartsLeft);
        // The hearts on the screen: the spent ones fade.
        EXPECT_EQ(heartAlpha(0) == 1.f, heartsLeft >= 1);
        EXPECT_LT(heartAlpha(1), 1.f);
        ExpectBoardInFront();
        EXPECT_EQ(cell(5, 4).block, nullptr);
        EXPECT_EQ(cell(5, 5).block, nullptr);
    }
    EXPECT_EQ(GameStatistic::CurrCoins(), 5000 - 200 - 400);

    // The third loss is for good: the menu window opens, and the offer still comes.
    LoseNow();
    EXPECT_EQ(DragAndMergeManager::state, GameState::LOSE);
    EXPECT_TRUE(Shown("AdvanceCanvas/MenuWindow"));
    EXPECT_FALSE(Shown("AdvanceCanvas/GameWindow"));
    ASSERT_TRUE(runtime->TapNode(kDecline));
    runtime->RunFor(3);
    EXPECT_EQ(TextOf("PanelCanvas/GameOverPanel/Content/Score"), "37");
    EXPECT_EQ(TextOf("PanelCanvas/GameOverPanel/Content/BestScore"), "Best: 37");
    EXPECT_EQ(GameStatistic::CurrScore(), 0);  // nothing of the round reached the main mode
    EXPECT_TRUE(gc().listAllBlocks.empty());
    EXPECT_EQ(store.GetString("Data"),
              R"({"score":0,"bestScore":37,"winCount":0,"levelMax":8,"soundVolume":1.0,)"
              R"("musicVolume":1.0})");
    EXPECT_TRUE(runtime->Logged("Open Lose Popup"));

    // Retry brings the lose popup forward; its play button starts the next game.
    ASSERT_TRUE(runtime->TapNode("PanelCanvas/GameOverPanel/Content/RetryButton"));
    runtime->RunFor(1.5f);
    EXPECT_EQ(AdvanceCanvasOrder(), 0);
    ASSERT_TRUE(Shown(kPopupLose));
    EXPECT_EQ(TextOf(std::string(kPopupLose) + "/Content/Score"), "37");
    EXPECT_EQ(TextOf(std::string(kPopupLose) + "/Content/Best"), "37");
    ASSERT_TRUE(runtime->TapNode(std::string(kPopupLose) + "/Content/PlayButton"));
    runtime->RunFor(0.7f);
    EXPECT_FALSE(Shown(kPopupLose));
    EXPECT_TRUE(Shown("AdvanceCanvas/GameWindow"));
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    EXPECT_EQ(DragAndMergeManager::heart, 2);
    EXPECT_EQ(gc().listAllBlocks.size(), 12u);
    EXPECT_EQ(gc().Score(), 0);
    ExpectBoardInFront();
}

TEST_F(AdvanceFlowTest, AContinueAfterTheLastHeartPlaysOnInTheGameWindow) {
    GameStatistic::CurrCoins(5000);
    TapPlay();
    // Must follow TapPlay, since the start of the game sets the hearts back to 2.
    DragAndMergeManager::heart = 0;
    LoseNow();
    ASSERT_EQ(DragAndMergeManager::state, GameState::LOSE);
    ASSERT_TRUE(runtime->TapNode(kPayCoins));
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    // The count is not held at zero: a continue bought with no hearts left takes it to -1, and
    // play goes on all the same.
    EXPECT_EQ(DragAndMergeManager::heart, -1);
    // The loss had switched to the menu window, so the continue has to bring the game window back
    // as well as the state.
    EXPECT_TRUE(Shown("AdvanceCanvas/GameWindow/PauseButton"));
    EXPECT_FALSE(Shown("AdvanceCanvas/MenuWindow"));
}

TEST_F(AdvanceFlowTest, TheStartLevelMenuOffersOnlyTheLevelsReached) {
    DragAndMergeManager::dataSave.get().levelMax = 12;
    TapPlay();
    gc().ClearLevel();
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_MENU);
    DragAndMergeManager::ShowPopup(PopupName::POPUP_MENU);
    runtime->Step();
    const std::string menu = std::string(kPopupMenu) + "/Content/";
    auto marked = [&](int level) {
        return Shown(menu + "Level" + std::to_string(level) + "Button/Selected");
    };
    EXPECT_EQ(DragAndMergeManager::startFromLevel, 5);  // chosen when the menu starts
    EXPECT_TRUE(marked(5));
    EXPECT_FALSE(Shown(menu + "Level10Button/Lock"));
    EXPECT_TRUE(Shown(menu + "Level15Button/Lock"));

    ASSERT_TRUE(runtime->TapNode(menu + "Level10Button"));
    EXPECT_EQ(DragAndMergeManager::startFromLevel, 10);
    EXPECT_TRUE(marked(10));
    EXPECT_FALSE(marked(5));
    EXPECT_EQ(TextOf(menu + "Hint"), PopupMenu::kHintText);
    ASSERT_TRUE(runtime->TapNode(menu + "Level15Button"));  // locked: refused, nothing moves
    EXPECT_EQ(DragAndMergeManager::startFromLevel, 10);
    EXPECT_TRUE(marked(10));
    EXPECT_FALSE(marked(15));
    // ... and the menu says why.
    EXPECT_EQ(TextOf(menu + "Hint"), "Level 15 is locked: reach it in a round to unlock it");

    ASSERT_TRUE(runtime->TapNode(menu + "PlayButton"));
    runtime->RunFor(0.7f);
    EXPECT_FALSE(Shown(kPopupMenu));
    EXPECT_EQ(gc().levelMax(), 10);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
}

TEST_F(AdvanceFlowTest, ThePauseButtonStopsTheTimeLineUntilResume) {
    TapPlay();
    runtime->RunFor(2);
    ASSERT_TRUE(runtime->TapNode("AdvanceCanvas/GameWindow/PauseButton"));
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PAUSING);
    const float fill = gc().hud().labels.timeLine->fillAmount;
    runtime->RunFor(3);
    EXPECT_FLOAT_EQ(gc().hud().labels.timeLine->fillAmount, fill);

    ASSERT_TRUE(runtime->TapNode("PanelCanvas/PauseLayer/PausePanel/Content/ResumeButton"));
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    ExpectBoardInFront();
    EXPECT_LT(gc().hud().labels.timeLine->fillAmount, fill);

    runtime->PressKey(Key::P);  // the desktop's key for the same button
    EXPECT_EQ(DragAndMergeManager::state, GameState::PAUSING);
    runtime->RunFor(1);
    runtime->PressKey(Key::P);  // and again for Resume
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    ExpectBoardInFront();
}

// A line that falls due in the pause waits for the resume: no offer, game over or record in the
// pause, and the loss comes in front of the player once the round plays again.
TEST_F(AdvanceFlowTest, ALossDueInThePauseWaitsForTheResume) {
    TapPlay();
    runtime->RunFor(1);
    Put(5, 7, 9);
    // The count is through: the line is due after the time line's last looks.
    for (int i = 0; i < 60 * 30 && gc().rules().TimeLineFraction() > 0; ++i) runtime->Step();
    ASSERT_EQ(gc().rules().TimeLineFraction(), 0.f);
    const int chances = reviveChances;
    runtime->PressKey(Key::P);
    ASSERT_EQ(DragAndMergeManager::state, GameState::PAUSING);
    runtime->RunFor(10);
    EXPECT_EQ(reviveChances, chances);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PAUSING);
    EXPECT_EQ(gc().linesAdded(), 2);
    EXPECT_FALSE(Shown(kPopupLose));
    EXPECT_EQ(store.GetString("Data", ""), "");
    EXPECT_EQ(AdvanceCanvasOrder(), 0);  // the board is not hidden behind the pause

    runtime->PressKey(Key::P);
    runtime->RunFor(1);
    EXPECT_EQ(reviveChances, chances + 1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::CONTINUE);
}

// One best counts for both games: the round-over card shows the figure the HUD and the game
// over show, while the mode's record keeps its own.
TEST_F(AdvanceFlowTest, TheRoundOverCardShowsTheOneBestTheOtherScreensShow) {
    AdvanceGameStatistic::BestScore(7336);  // the shared key, as the main mode left it
    DragAndMergeManager::dataSave.get().bestScore = 126;
    TapPlay();
    runtime->RunFor(0.6f);
    gc().Score(40);
    EXPECT_EQ(gc().hud().labels.best->text, "7336");
    DragAndMergeManager::heart = 0;
    LoseNow();
    ASSERT_TRUE(runtime->TapNode(kDecline));
    runtime->RunFor(3);
    EXPECT_EQ(TextOf("PanelCanvas/GameOverPanel/Content/BestScore"), "Best: 7336");
    ASSERT_TRUE(runtime->TapNode("PanelCanvas/GameOverPanel/Content/RetryButton"));
    runtime->RunFor(1.5f);
    ASSERT_TRUE(Shown(kPopupLose));
    EXPECT_EQ(TextOf(std::string(kPopupLose) + "/Content/Best"), "7336");
    EXPECT_EQ(DragAndMergeManager::dataSave.get().bestScore, 126);
}

// A guest's new best made by a merge on the grid is at once the one best the main mode's labels
// show (its bar here; home and its panels listen to the same change).
TEST_F(AdvanceFlowTest, ANewBestFromAMergeShowsEverywhereAtOnce) {
    AdvanceGameStatistic::BestScore(3);
    GameStatistic::actionOnBestScoreChange.Invoke();
    Text& mainBest = *GameController::instance->hud().labels.best;
    ASSERT_EQ(mainBest.text, "3");
    EmptyGrid();
    gc().Score(0);
    BlockGame1& a = Put(0, 0, 4);
    BlockGame1& b = Put(2, 0, 4);
    Drag(a, b.node().position() + Vec2{1, 0});
    runtime->PointerUp(ToCanvas(b.node().position()));
    runtime->RunFor(0.5f);
    ASSERT_GT(AdvanceGameStatistic::CurrScore(), 3);
    const std::string best = std::to_string(AdvanceGameStatistic::CurrScore());
    EXPECT_EQ(gc().hud().labels.best->text, best);
    EXPECT_EQ(mainBest.text, best);
    EXPECT_EQ(GameStatistic::BestScore(), AdvanceGameStatistic::CurrScore());
}

TEST_F(AdvanceFlowTest, HomeFromThePauseClearsTheGridAndPutsItBehindTheOtherScreens) {
    TapPlay();
    runtime->RunFor(1);
    ASSERT_TRUE(runtime->TapNode("AdvanceCanvas/GameWindow/PauseButton"));
    runtime->RunFor(1);
    ASSERT_TRUE(runtime->TapNode("PanelCanvas/PauseLayer/PausePanel/Content/HomeButton"));
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::MENU);
    EXPECT_TRUE(gc().listAllBlocks.empty());
    EXPECT_FALSE(gc().timeLineRunning());
    // Home puts the canvas just behind at -1, unlike the -100 of a loss.
    EXPECT_EQ(AdvanceCanvasOrder(), -1);
    for (const SpriteRenderer* r : gc().cellRenderers) EXPECT_LT(r->sortingOrder, 0);
    EXPECT_TRUE(StartBtnController::instance->tapToPlayBtn->interactable);

    // In the main mode the hidden advance screen answers no touch.
    PlayMode::mode = PlayMode::kMain;
    // PLAYING is forced so that a pause would show as a change of state. The click is invoked
    // directly because the screen is hidden from taps.
    DragAndMergeManager::state = GameState::PLAYING;
    gc().pauseBtn->onClick.Invoke();
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
}

// The first offer's video, watched to its end, continues the advance game once.
class AdvanceVideoTest : public AdvanceFlowTest {
protected:
    void SetUp() override {
        KeyValueStore::SetCurrent(&store);
        AdNetworkB::Configure(AdSettings{});
        presenter.Install();
        withAds = true;
        Build();
        WireAdGrants();
        runtime->RunFor(3);  // the network starts and loads its video
    }
    void TearDown() override {
        AdvanceFlowTest::TearDown();
        AdNetworkB::Shutdown();
    }
    RecordingAdPresenter presenter;
};

TEST_F(AdvanceVideoTest, AWatchedReviveVideoContinuesTheGameOnce) {
    TapPlay();
    runtime->RunFor(0.6f);
    LoseNow();
    ASSERT_TRUE(runtime->TapNode("PanelCanvas/RevivePanel/Content/ReviveAdsButton"));
    // Stands in for watching to the end; the reward it brings closes the offer and takes one
    // heart, from 2 to 1.
    presenter.FinishVideo();
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::state, GameState::PLAYING);
    EXPECT_EQ(DragAndMergeManager::heart, 1);
    // Called directly, past the button and the video. Had it paid again, the hearts would drop to
    // 0.
    AdRewards::ContinueAdvance();  // a grant with no offer open pays nothing
    runtime->RunFor(1);
    EXPECT_EQ(DragAndMergeManager::heart, 1);
    ExpectBoardInFront();
    EXPECT_FALSE(ReviveManager::instance->isOffering());
}

}  // namespace dl::testing
