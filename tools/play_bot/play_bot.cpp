#include "play_bot/play_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/block_game1.h"
#include "advance_mode/cell.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "app/scene_builder.h"
#include "main_mode/block.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "menus/loading_manager.h"
#include "menus/panel_queue.h"
#include "menus/policy.h"
#include "online/loading_overlay.h"
#include "online/log_in.h"
#include "online/login_cotroller.h"
#include "online/manager.h"
#include "panels/game_over_manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/services/http_client.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "runtime/headless/headless_runtime.h"

namespace dl {

namespace {

constexpr int kThinkFrames = 12;  // a short look at the board before each move
constexpr int kPanelFrames = 45;  // a look at a panel before its button is tapped
constexpr size_t kFull = static_cast<size_t>(GameStatistic::TotalLine - 1);

// The panels' roots (their first child is the content that slides); see the builders' headers.
constexpr const char* kVideo = "AdsCanvas/RewardedVideo";
constexpr const char* kInterstitial = "AdsCanvas/Interstitial";
constexpr const char* kIntro = "IntroCanvas/Intro";
constexpr const char* kPolicy = "PanelCanvas/PolicyPanel";
constexpr const char* kMainMenu = "MenuCanvas/MainMenu";
constexpr const char* kModeSelection = "MenuCanvas/ModeSelection";
constexpr const char* kCallToAction = "MenuCanvas/CallToAction";
constexpr const char* kOtherGames = "PanelCanvas/OtherGamesPage";
constexpr const char* kThankYou = "PanelCanvas/ThankYouPanel";
constexpr const char* kRate = "PanelCanvas/RatePanel";
constexpr const char* kGameOver = "PanelCanvas/GameOverPanel";
constexpr const char* kRevive = "PanelCanvas/RevivePanel";
constexpr const char* kLogin = "OnlineCanvas/LoginPanel";
constexpr const char* kNoticeActive = "OnlineCanvas/NoticeActivePanel";
constexpr int kQuietFrames = 30;  // frames with nothing in flight before the bot ends
constexpr const char* kCoinReward = "PanelCanvas/CoinRewardPanel";

}  // namespace

std::string PlayBot::Summary::Line() const {
    char line[256];
    if (advance) {
        std::snprintf(line, sizeof line,
                      "bot mode=advance round=%d seed=%llu score=%d best=%d merges=%d "
                      "level_max=%d lines=%d continues=%d frames=%lld%s",
                      round, static_cast<unsigned long long>(seed), score, best, merges, levelMax,
                      lines, continues, static_cast<long long>(frames),
                      stalled ? " stalled=1" : "");
        return line;
    }
    std::snprintf(line, sizeof line,
                  "bot round=%d seed=%llu score=%d best=%d merges=%d longest_chain=%d frames=%lld "
                  "tallest_lane=%zu revives=%d%s",
                  round, static_cast<unsigned long long>(seed), score, best, merges, longestChain,
                  static_cast<long long>(frames), tallestLane, revives,
                  stalled ? " stalled=1" : "");
    return line;
}

PlayBot& PlayBot::Attach(Scene& scene, const AppConfig& config) {
    PlayBot& bot = scene.CreateNode("PlayBot").Add<PlayBot>();
    bot.rounds = config.rounds > 0 ? config.rounds : 1;
    bot.seed = config.seed.value_or(0);
    bot.login = config.login;
    bot.password = config.password;
    bot.advance = config.mode == 1;
    return bot;
}

// A player looks at the opening screen before touching it; its panels slide in meanwhile.
void PlayBot::OnStart() {
    cooldown_ = kPanelFrames;
}

// ---- Looking at panels and tapping ----

PlayBot::PanelState PlayBot::StateOf(const char* panelPath) {
    Node* root = scene().root().Find(panelPath);
    if (!root || !root->activeInHierarchy() || root->ChildCount() == 0) return PanelState::Away;
    const Node& content = root->Child(0);
    if (!content.activeInHierarchy()) return PanelState::Away;
    // A panel's content slides in to the world's centre line and rests there.
    return std::abs(content.position().x) > 0.05f ? PanelState::Moving : PanelState::Shown;
}

Node* PlayBot::ButtonOf(const char* panelPath, const char* button) {
    Node* root = scene().root().Find(panelPath);
    if (!root || root->ChildCount() == 0) return nullptr;
    Node* target = root->Child(0).Find(button);
    return target && target->activeInHierarchy() ? target : nullptr;
}

bool PlayBot::TapThrough(const char* panelPath, const char* button) {
    const PanelState state = StateOf(panelPath);
    if (state == PanelState::Away) return false;
    screen_ = panelPath;
    if (state == PanelState::Shown)
        if (Node* target = ButtonOf(panelPath, button)) {
            Tap(*target);
            cooldown_ = kPanelFrames;
        }
    return true;
}

void PlayBot::Tap(const Node& node) {
    // A press now and, one frame later, the release at the same point.
    pressAt_ = HeadlessRuntime::CanvasCentreOf(node);
    scene().QueuePointerDown(pressAt_);
    pressing_ = true;
}

// ---- The screens, topmost first ----

// A rewarded video is watched to its end: it pays its reward and slides out by itself.
bool PlayBot::StepRewardedVideo() {
    if (StateOf(kVideo) == PanelState::Away) return false;
    screen_ = kVideo;
    return true;
}

bool PlayBot::StepInterstitial() {
    return TapThrough(kInterstitial, "CloseButton");
}

// The splash holds the screen for its first seconds; nothing below it can be tapped yet.
bool PlayBot::StepIntro() {
    if (!scene().root().Find(kIntro)) return false;
    screen_ = kIntro;
    return true;
}

// The first run's consent: tick the box, then confirm.
bool PlayBot::StepPolicy() {
    const PanelState state = StateOf(kPolicy);
    if (state == PanelState::Away) return false;
    screen_ = kPolicy;
    if (state != PanelState::Shown) return true;
    const Node* root = scene().root().Find(kPolicy);
    const Policy* policy = root ? root->Get<Policy>() : nullptr;
    if (Node* target = ButtonOf(kPolicy, policy && policy->ticked() ? "OkButton" : "AgreeButton")) {
        Tap(*target);
        cooldown_ = kPanelFrames;
    }
    return true;
}

// Between two launch panels (one gone, the next not yet in) the home screen looks free but is
// not: the bot waits until the launch line is through.
bool PlayBot::StepLaunchQueue() {
    const PanelQueue* queue = PanelQueue::instance;
    if (!queue || queue->idle()) return false;
    screen_ = "launch panels";
    return true;
}

// Home: on to the mode selection, by the play button when logged in.
bool PlayBot::StepMainMenu() {
    return TapThrough(kMainMenu, Manager::isLogedIn ? "PlayButton" : "PlayAsGuestButton");
}

bool PlayBot::StepModeSelection() {
    return TapThrough(kModeSelection,
                      advance ? "AdvanceCard/AdvanceButton" : "ClassicCard/ClassicButton");
}

// The call to action holds by itself and then hands over to the play screen.
bool PlayBot::StepCallToAction() {
    if (StateOf(kCallToAction) == PanelState::Away) return false;
    screen_ = kCallToAction;
    return true;
}

// Shown once at launch; closing it brings network A's interstitial.
bool PlayBot::StepOtherGamesPage() {
    return TapThrough(kOtherGames, "OkButton");
}

bool PlayBot::StepThankYouPanel() {
    return TapThrough(kThankYou, "OkButton");
}

// The rating offer after a game over: the bot does not rate.
bool PlayBot::StepRatePanel() {
    return TapThrough(kRate, "CloseButton");
}

// Waits for the count-up (and whatever follows it), then retries.
bool PlayBot::StepGameOverPanel() {
    const PanelState state = StateOf(kGameOver);
    if (state == PanelState::Away) return false;
    screen_ = kGameOver;
    if (inRound_) EndRound();  // the offer ran out before the bot chose
    if (finished_ || state != PanelState::Shown) return true;
    const GameOverManager* over = GameOverManager::instance;
    if (over && over->isCountingUp()) {
        cooldown_ = kPanelFrames;  // the rating offer or an interstitial may follow it
        return true;
    }
    if (Node* retry = ButtonOf(kGameOver, "RetryButton")) {
        Tap(*retry);
        cooldown_ = kPanelFrames;
    }
    return true;
}

// Pays while the coins exceed the price; otherwise the round ends and the bot declines.
bool PlayBot::StepReviveOffer() {
    const PanelState state = StateOf(kRevive);
    if (state == PanelState::Away) return false;
    screen_ = kRevive;
    const ReviveManager* revive = ReviveManager::instance;
    if (state != PanelState::Shown || !revive || !revive->isOffering()) return true;
    if (GameStatistic::CurrCoins() > revive->Price()) {
        if (Node* pay = ButtonOf(kRevive, "ReviveCoinsButton")) {
            Tap(*pay);
            ++revives_;
            cooldown_ = kPanelFrames;
        }
        return true;
    }
    if (inRound_) EndRound();
    if (finished_ && !draining_) return true;
    if (Node* decline = ButtonOf(kRevive, "CloseChanceButton")) {
        Tap(*decline);
        cooldown_ = kPanelFrames;
    }
    return true;
}

bool PlayBot::StepCoinReward() {
    if (!GameController::isAchivingCoin()) return false;
    screen_ = kCoinReward;
    TapThrough(kCoinReward, "ClaimButton");
    return true;  // the board waits for the claim
}

// Between rounds the tap-to-play button waits over the board; once a tap has taken, the round runs.
bool PlayBot::StepTapToPlay() {
    if (inRound_) return false;
    screen_ = "PlayCanvas/TapToPlay";
    const StartBtnController* start = StartBtnController::instance;
    if (!start || !start->tapToPlayBtn) return true;
    if (start->tapToPlayBtn->interactable) {
        // Logged in, the round's ticket from the service may still be on its way: a patient
        // player taps once it has come (or its request has failed), so the round counts as
        // verified.
        if (const GameController* board = GameController::instance;
            board && board->AwaitingTicket())
            return true;
        Tap(start->node());
        awaitingStart_ = true;
        cooldown_ = kThinkFrames;
    } else if (awaitingStart_) {
        awaitingStart_ = false;
        inRound_ = true;
        roundFrames_ = 0;
        decidedFor_ = nullptr;
    }
    // Otherwise the round's end is still on its way back to the button.
    return true;
}

void PlayBot::StepBoard() {
    screen_ = "board";
    GameController* gc = GameController::instance;
    Block* falling = gc ? gc->blockInPlay().current : nullptr;
    if (!falling || !gc || falling->checkTarget || gc->powerUps().armed) return;
    if (gc->cover && gc->cover->enabled()) return;
    if (decidedFor_ != falling) {
        decidedFor_ = falling;
        cooldown_ = kThinkFrames;
        return;
    }
    const int lane = ChooseLane(falling->value);
    if (lane < 0) return;  // nowhere to go yet: let it sink and look again
    Tap(gc->allLanes[static_cast<size_t>(lane)]->node());
}

int PlayBot::ChooseLane(int32_t value) {
    GameController* gc = GameController::instance;
    if (!gc) return -1;
    const Block* falling = gc->blockInPlay().current;
    int bestLane = -1;
    int bestScore = 0;
    for (size_t i = 0; i < gc->allLanes.size(); ++i) {
        const Lane& lane = *gc->allLanes[i];
        const size_t n = lane.allBlocks.size();
        const Block* top = lane.TopBlock();
        if (n >= kFull && top->value != value) continue;
        // The rule of the lane input: the block must be over the top of the stack.
        if (top && (!falling || falling->GetAnchorY() <= top->GetAnchorY() + gc->blockSize))
            continue;
        int merges = top && top->value == value ? 1 : 0;
        for (const Lane* side : lane.laneNeighboor)
            if (side->allBlocks.size() > n && side->allBlocks[n]->value == value) ++merges;
        int score = 1000 + merges * 100 - static_cast<int>(n) * 10;
        if (merges == 0 && n + 1 >= kFull - 1) score -= 60;  // keep clear of the warning height
        score -= std::abs(static_cast<int>(i) - gc->currentLane);  // ties: stay near
        if (bestLane < 0 || score > bestScore) {
            bestLane = static_cast<int>(i);
            bestScore = score;
        }
    }
    return bestLane;
}

// ---- The advance mode ----

namespace {

constexpr const char* kPopupLose = "AdvanceCanvas/Popups/PopupLose";
constexpr const char* kPopupMenu = "AdvanceCanvas/Popups/PopupMenu";
constexpr int kDragWaypointFrames = 40;  // the longest a finger waits for the block at a point

bool Resting(const BlockGame1* b) {
    return b && b->cell && !b->isMoving;
}

// The highest block of each column, or null.
std::vector<BlockGame1*> Tops(const GameplayControl& grid) {
    std::vector<BlockGame1*> tops(static_cast<size_t>(grid.boardW), nullptr);
    for (BlockGame1* b : grid.listAllBlocks) {
        if (!b->cell) continue;
        BlockGame1*& top = tops[static_cast<size_t>(b->cell->x)];
        if (!top || top->cell->y < b->cell->y) top = b;
    }
    return tops;
}

bool AdvanceScreenInFront() {
    const GameplayControl* grid = GameplayControl::instance;
    return grid && grid->mainCanvas && grid->mainCanvas->sortingOrder >= 0;
}

}  // namespace

// Continues while hearts allow: coins while they exceed the price, else the first offer's
// video; once neither will do, or no heart is left, the round ends and the bot declines.
bool PlayBot::StepAdvanceRevive() {
    const PanelState state = StateOf(kRevive);
    if (state == PanelState::Away) {
        videoTried_ = false;
        return false;
    }
    screen_ = kRevive;
    const ReviveManager* revive = ReviveManager::instance;
    if (state != PanelState::Shown || !revive || !revive->isOffering()) return true;
    if (DragAndMergeManager::heart > 0) {
        const char* button = nullptr;
        if (GameStatistic::CurrCoins() > revive->Price()) {
            button = "ReviveCoinsButton";
        } else if (revive->reviveTime == 1 && !videoTried_) {
            // One try: with no video to show the offer stays open, and the bot declines.
            button = "ReviveAdsButton";
            videoTried_ = true;
        }
        if (Node* target = button ? ButtonOf(kRevive, button) : nullptr) {
            Tap(*target);
            cooldown_ = kPanelFrames;
            return true;
        }
    }
    if (inRound_) EndRound();
    if (finished_) return true;
    if (Node* decline = ButtonOf(kRevive, "CloseChanceButton")) {
        Tap(*decline);
        cooldown_ = kPanelFrames;
    }
    return true;
}

// After a round: the lose popup starts the next one, from the highest start level unlocked.
bool PlayBot::StepAdvancePopups() {
    if (!AdvanceScreenInFront()) return false;
    const int unlocked = DragAndMergeManager::dataSave.get().levelMax;
    const int level = unlocked >= 15 ? 15 : unlocked >= 10 ? 10 : unlocked >= 5 ? 5 : 0;
    auto start = [this] {
        inRound_ = true;
        roundFrames_ = 0;
        dragging_ = false;
    };
    if (StateOf(kPopupLose) == PanelState::Shown) {
        screen_ = kPopupLose;
        if (level == 0) {
            if (Node* play = ButtonOf(kPopupLose, "PlayButton")) {
                Tap(*play);
                start();
            }
        } else if (Node* levels = ButtonOf(kPopupLose, "LevelsButton")) {
            Tap(*levels);
        }
        cooldown_ = kPanelFrames;
        return true;
    }
    if (StateOf(kPopupMenu) == PanelState::Shown) {
        screen_ = kPopupMenu;
        const std::string choice = "Level" + std::to_string(level) + "Button";
        if (level > 0 && DragAndMergeManager::startFromLevel != level) {
            if (Node* pick = ButtonOf(kPopupMenu, choice.c_str())) Tap(*pick);
        } else if (Node* play = ButtonOf(kPopupMenu, "PlayButton")) {
            Tap(*play);
            start();
        }
        cooldown_ = kPanelFrames;
        return true;
    }
    return false;
}

void PlayBot::StepAdvanceBoard() {
    screen_ = "advance board";
    const GameplayControl* grid = GameplayControl::instance;
    if (!grid || DragAndMergeManager::state != GameState::PLAYING || grid->blockSelected) return;
    // A drag holds the next line back: moves that merge nothing get two tries per line.
    if (grid->linesAdded() != lineSeen_) {
        lineSeen_ = grid->linesAdded();
        idleMoves_ = 0;
    }
    if (idleMoves_ >= kIdleMovesPerLine) return;
    if (std::any_of(grid->listAllBlocks.begin(), grid->listAllBlocks.end(),
                    [](const BlockGame1* b) { return b->isMoving; }))
        return;
    PlanAdvanceMove();
    cooldown_ = kThinkFrames;
}

// An equal neighbour beside or below is dragged onto directly; two equal column tops meet
// over the top of the grid; otherwise the top of the tallest column moves to the lowest one.
void PlayBot::PlanAdvanceMove() {
    const GameplayControl& grid = *GameplayControl::instance;
    const float topY = grid.maxBoardY;
    std::vector<Vec2> path;
    BlockGame1* from = nullptr;
    for (BlockGame1* a : grid.listAllBlocks) {
        if (!Resting(a)) continue;
        for (Cell* near : {a->cell->cellRight, a->cell->cellLeft, a->cell->cellDown}) {
            if (near && Resting(near->block) && near->block->ID() == a->ID()) {
                from = a;
                path = {near->node().position()};
                break;
            }
        }
        if (from) break;
    }
    const std::vector<BlockGame1*> tops = Tops(grid);
    // Over the top the way is open while no column on it reaches the top row.
    auto clear = [&](size_t a, size_t b) {
        for (size_t c = std::min(a, b); c <= std::max(a, b); ++c)
            if (tops[c] && tops[c]->cell->y >= grid.boardH - 1) return false;
        return true;
    };
    auto over = [&](BlockGame1* a, Vec2 to) {
        from = a;
        path = {{a->node().position().x, topY}, {to.x, topY}, to};
    };
    if (!from)
        for (size_t i = 0; i < tops.size() && !from; ++i)
            for (size_t j = 0; j < tops.size() && !from; ++j)
                if (i != j && Resting(tops[i]) && Resting(tops[j]) &&
                    tops[i]->ID() == tops[j]->ID() && clear(i, j))
                    over(tops[i], tops[j]->node().position());
    if (!from) {
        int tall = -1, low = -1, tallH = 0, lowH = grid.boardH + 1;
        for (size_t i = 0; i < tops.size(); ++i) {
            const int h = tops[i] ? tops[i]->cell->y + 1 : 0;
            if (h > tallH && Resting(tops[i])) tallH = h, tall = static_cast<int>(i);
            if (h < lowH) lowH = h, low = static_cast<int>(i);
        }
        if (tall < 0 || low < 0 || tallH - lowH < 2 ||
            !clear(static_cast<size_t>(tall), static_cast<size_t>(low)))
            return;  // nothing worth moving
        over(tops[static_cast<size_t>(tall)], grid.CellCentre(low, lowH));
    }
    scene().QueuePointerDown(Viewport::WorldToCanvas(from->node().position()));
    dragPath_ = path;
    dragIndex_ = 0;
    dragFrames_ = 0;
    dragging_ = true;
}

// One frame of a drag: the finger moves on to the next point once the block has got there (or
// has stopped trying), and lifts after the last one or when the block has merged away.
bool PlayBot::DragStep() {
    const GameplayControl* grid = GameplayControl::instance;
    const BlockGame1* held = grid ? grid->blockSelected : nullptr;
    const bool done = dragIndex_ >= dragPath_.size();
    if (!held || done) {
        if (held) ++idleMoves_;  // the block is still there: nothing merged
        const Vec2 at = done || dragPath_.empty() ? scene().pointer().position()
                                                  : Viewport::WorldToCanvas(dragPath_[dragIndex_]);
        if (scene().pointer().held()) scene().QueuePointerUp(at);
        dragging_ = false;
        cooldown_ = kThinkFrames;
        return true;
    }
    const Vec2 target = dragPath_[dragIndex_];
    scene().QueuePointerMove(Viewport::WorldToCanvas(target));
    ++dragFrames_;
    const Vec2 p = held->node().position();
    if ((p - target).Length() < 0.05f || dragFrames_ > kDragWaypointFrames) {
        ++dragIndex_;
        dragFrames_ = 0;
    }
    return true;
}

// ---- Rounds ----

PlayBot::Summary PlayBot::Current() const {
    const GameController* gc = GameController::instance;
    Summary s;
    if (advance) {
        const GameplayControl* grid = GameplayControl::instance;
        s.advance = true;
        s.round = static_cast<int>(summaries_.size()) + 1;
        s.seed = seed;
        s.score = AdvanceGameStatistic::CurrScore();
        s.best = AdvanceGameStatistic::BestScore();
        s.merges = grid ? grid->merges() : 0;
        s.levelMax = grid ? grid->levelMax() : 0;
        s.lines = grid ? grid->linesAdded() : 0;
        // Every continue takes one of the game's two hearts.
        s.continues = 2 - DragAndMergeManager::heart;
        s.frames = roundFrames_;
        return s;
    }
    s.round = static_cast<int>(summaries_.size()) + 1;
    s.seed = seed;
    s.score = GameStatistic::CurrScore();
    s.best = GameStatistic::BestScore();
    s.merges = gc ? gc->roundMerges() : 0;
    s.longestChain = gc ? gc->roundLongestChain() : 0;
    s.frames = roundFrames_;
    if (gc)
        for (const Lane* lane : gc->allLanes)
            s.tallestLane = std::max(s.tallestLane, lane->allBlocks.size());
    s.revives = revives_;
    return s;
}

void PlayBot::Report(const Summary& summary) {
    summaries_.push_back(summary);
    if (print) {
        print(summary.Line());
    } else {
        std::printf("%s\n", summary.Line().c_str());
        std::fflush(stdout);
    }
}

void PlayBot::EndRound() {
    Report(Current());
    inRound_ = false;
    revives_ = 0;
    roundFrames_ = 0;
    budgetFrames_ = 0;
    decidedFor_ = nullptr;
    dragging_ = false;
    if (static_cast<int>(summaries_.size()) >= rounds) Finish(true);
}

void PlayBot::Stall() {
    Summary s = Current();
    s.stalled = true;
    Report(s);
    std::fprintf(stderr,
                 "doublane: the bot's round %d did not end within %lld frames (stuck at %s)\n",
                 s.round, static_cast<long long>(roundFrameBudget), screen_);
    if (const GameplayControl* grid = advance ? GameplayControl::instance.get() : nullptr) {
        int moving = 0;
        for (const BlockGame1* b : grid->listAllBlocks) moving += b->isMoving ? 1 : 0;
        std::fprintf(stderr,
                     "doublane: advance state %d, %zu blocks, %d moving, %s, time line %s, "
                     "finger %s\n",
                     static_cast<int>(DragAndMergeManager::state.get()), grid->listAllBlocks.size(),
                     moving, grid->blockSelected ? "one selected" : "none selected",
                     grid->timeLineRunning() ? "running" : "stopped",
                     scene().pointer().held() ? "down" : "up");
        for (const BlockGame1* b : grid->listAllBlocks)
            if (b->isMoving)
                std::fprintf(
                    stderr, "doublane:   moving block %d at (%.2f, %.2f) cell %s\n", b->ID(),
                    b->node().position().x, b->node().position().y,
                    b->cell
                        ? (std::to_string(b->cell->x) + "," + std::to_string(b->cell->y)).c_str()
                        : "none");
    }
    Finish(false);
}

void PlayBot::Finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    finishedOk_ = ok;
    if (Manager::isLogedIn) {
        draining_ = true;
        return;
    }
    if (onFinished) onFinished(ok);
}

// Logging in: open the login screen, type the name and the password into their fields, switch
// the remember toggle off (a bot keeps nothing on the device), tap Login, and wait for the
// answer. True while the login takes the frame.
bool PlayBot::StepLogin() {
    if (login.empty() || loginStep_ < 0) return false;
    screen_ = kLogin;
    LoginCotroller* screen = LoginCotroller::instance;
    if (!screen || !screen->logIn) {
        std::fprintf(stderr, "doublane: the bot cannot log in: there is no login screen\n");
        Finish(false);
        return true;
    }
    if (Manager::isLogedIn) {
        if (StateOf(kNoticeActive) != PanelState::Away) {
            TapThrough(kNoticeActive, "CloseButton");  // not activated yet: plays anyway
            return true;
        }
        if (StateOf(kLogin) != PanelState::Away) return true;  // sliding out
        loginStep_ = -1;
        cooldown_ = kPanelFrames;
        return true;
    }
    switch (loginStep_) {
        case 0:
            // At home, the menu's play button opens the login panel for a guest.
            if (StateOf(kMainMenu) != PanelState::Shown) return true;
            if (Node* play = ButtonOf(kMainMenu, "PlayButton")) Tap(*play);
            loginStep_ = 1;
            cooldown_ = kPanelFrames;
            return true;
        case 1:
        case 2: {
            if (StateOf(kLogin) != PanelState::Shown) return true;
            InputField* field =
                loginStep_ == 1 ? screen->logIn->email_username : screen->logIn->passWord;
            if (!field) return true;
            if (!field->focused()) {
                Tap(field->node());
                return true;
            }
            // Select what the field held and type over it.
            scene().QueueKey(Key::SelectAll, true);
            scene().QueueKey(Key::SelectAll, false);
            scene().QueueText(loginStep_ == 1 ? login : password);
            ++loginStep_;
            cooldown_ = kThinkFrames;
            return true;
        }
        case 3:
            if (screen->rememberMeToggle && screen->rememberMeToggle->isOn()) {
                Tap(screen->rememberMeToggle->node());
                cooldown_ = kThinkFrames;
                return true;
            }
            if (Node* button = ButtonOf(kLogin, "LoginButton")) Tap(*button);
            loginStep_ = 4;
            cooldown_ = kThinkFrames;
            return true;
        default:
            // Waiting for the answer; a notice, or the failure's short message once it has
            // gone, means refused.
            const bool notice = LoadingManager::instance && LoadingManager::instance->closable();
            if (Manager::Overlay().shown() && !notice) return true;
            if (!Manager::isLogedIn) {
                std::fprintf(stderr, "doublane: the bot's login as %s was refused\n",
                             login.c_str());
                Finish(false);
            }
            return true;
    }
}

void PlayBot::OnUpdate() {
    if (draining_) {
        // The last round ends with its game over, which sends the uploads; then they must land.
        if (pressing_) {
            scene().QueuePointerUp(pressAt_);
            pressing_ = false;
            return;
        }
        if (cooldown_ > 0) {
            --cooldown_;
            return;
        }
        if (!advance && StateOf(kGameOver) == PanelState::Away) {
            StepReviveOffer();
            return;
        }
        quietFrames_ = HttpClient::Current().PendingCount() > 0 ? 0 : quietFrames_ + 1;
        if (quietFrames_ >= kQuietFrames) {
            draining_ = false;
            if (onFinished) onFinished(finishedOk_);
        }
        return;
    }
    if (finished_) return;
    if (inRound_) ++roundFrames_;
    // Headless frames take no time, so a wait on the service (a login, an upload) would spend
    // the budget in a second or two of a busy machine's real time. Such a wait is bounded by
    // the transport's own time limits; only frames with nothing in flight count.
    if (HttpClient::Current().PendingCount() == 0 && ++budgetFrames_ > roundFrameBudget) {
        Stall();
        return;
    }
    if (pressing_) {
        scene().QueuePointerUp(pressAt_);
        pressing_ = false;
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (!GameController::instance) return;
    // Whatever is drawn on top gets the turn: the ads over everything, then the panels over the
    // play screen from the top of their canvas down, then the board.
    // The screens of the shell and the launch, the same in both modes.
    if (StepIntro() || StepRewardedVideo() || StepInterstitial() || StepPolicy() ||
        StepOtherGamesPage() || StepThankYouPanel() || StepRatePanel() || StepLaunchQueue() ||
        StepLogin())
        return;
    if (advance) {
        // A drag keeps the finger down across frames; it ends before anything else is looked at.
        if (dragging_ && DragStep()) return;
        if (StepGameOverPanel() || StepAdvanceRevive() || StepAdvancePopups() ||
            StepCallToAction() || StepModeSelection() || StepMainMenu() || StepTapToPlay())
            return;
        StepAdvanceBoard();
        return;
    }
    if (StepGameOverPanel() || StepReviveOffer() || StepCoinReward() || StepCallToAction() ||
        StepModeSelection() || StepMainMenu() || StepTapToPlay())
        return;
    StepBoard();
}

}  // namespace dl
