#include "app/play_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/scene_builder.h"
#include "main_mode/block.h"
#include "main_mode/coin_reward_controller.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/lane.h"
#include "panels/game_over_manager.h"
#include "panels/revive_manager.h"
#include "panels/start_btn_controller.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "runtime/headless/headless_runtime.h"

namespace dl {

namespace {
constexpr int kThinkFrames = 12;   // a short look at the board before each move
constexpr int kPanelFrames = 45;   // panels slide in before their buttons are tapped
constexpr int kRoundEndFrames = 1800;  // the round's end panels get half a minute to lead back
constexpr size_t kFull = static_cast<size_t>(GameStatistic::TotalLine - 1);
}  // namespace

std::string PlayBot::Summary::Line() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "bot round=%d seed=%llu score=%d best=%d merges=%d longest_chain=%d frames=%lld tallest_lane=%zu"
                  " revives=%d",
                  round, static_cast<unsigned long long>(seed), score, best, merges, longestChain,
                  static_cast<long long>(frames), tallestLane, revives);
    return line;
}

PlayBot& PlayBot::Attach(Scene& scene, const AppConfig& config) {
    PlayBot& bot = scene.CreateNode("PlayBot").Add<PlayBot>();
    bot.rounds = config.rounds > 0 ? config.rounds : 1;
    bot.seed = config.seed.value_or(0);
    return bot;
}

void PlayBot::OnStart() {
    // With the revive offer in the scene the bot may pay to play on (StepRoundPanels); without
    // it the revive chance ends the round.
    reviveSubscription_ = GameManager::actionOnReviveChance.Subscribe([this] {
        if (ReviveManager::instance) {
            reviveOffered_ = true;
        } else {
            roundOver_ = true;
        }
    });
}

void PlayBot::OnDestroy() { GameManager::actionOnReviveChance.Unsubscribe(reviveSubscription_); }

void PlayBot::TapAt(Vec2 canvas) {
    scene().QueuePointerDown(canvas);
    pressing_ = true;
    pressAt_ = canvas;
}

void PlayBot::Tap(const Node& node) { TapAt(HeadlessRuntime::CanvasCentreOf(node)); }

bool PlayBot::TapIfShown(const char* panel, const char* button) {
    // A panel's content slides in to the world's centre line; its buttons are tapped once there.
    Node* root = scene().root().FindDeep(panel);
    if (!root || root->ChildCount() == 0) return false;
    Node& content = root->Child(0);
    if (!content.activeInHierarchy() || std::abs(content.position().x) > 0.05f) return false;
    Node* target = content.FindDeep(button);
    if (!target || !target->activeInHierarchy()) return false;
    Tap(*target);
    return true;
}

int PlayBot::ChooseLane(int32_t value) {
    GameController* gc = GameController::instance;
    if (!gc) return -1;
    const Block* falling = GameController::currentSpawning;
    int bestLane = -1;
    int bestScore = 0;
    for (size_t i = 0; i < gc->allLanes.size(); ++i) {
        const Lane& lane = *gc->allLanes[i];
        const size_t n = lane.allBlocks.size();
        const Block* top = lane.TopBlock();
        if (n >= kFull && top->value != value) continue;
        // The rule of the lane input: the block must be over the top of the stack.
        if (top && (!falling || falling->GetAnchorY() <= top->GetAnchorY() + GameController::blockSize)) continue;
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

void PlayBot::EndRound() {
    GameController* gc = GameController::instance;
    Summary s;
    s.round = static_cast<int>(summaries_.size()) + 1;
    s.seed = seed;
    s.score = GameStatistic::CurrScore();
    s.best = GameStatistic::BestScore();
    s.merges = gc ? gc->roundMerges() : 0;
    s.longestChain = gc ? gc->roundLongestChain() : 0;
    s.frames = roundFrames_;
    if (gc)
        for (const Lane* lane : gc->allLanes) s.tallestLane = std::max(s.tallestLane, lane->allBlocks.size());
    s.revives = revives_;
    revives_ = 0;
    summaries_.push_back(s);
    if (print) {
        print(s.Line());
    } else {
        std::printf("%s\n", s.Line().c_str());
        std::fflush(stdout);
    }
    inRound_ = false;
    roundOver_ = false;
    roundFrames_ = 0;
    decidedFor_ = nullptr;
    if (static_cast<int>(summaries_.size()) >= rounds) {
        Finish(true);
        return;
    }
    // Next, the round's end: decline the revive and retry through their panels.
    ending_ = true;
    endingFrames_ = 0;
    cooldown_ = kPanelFrames;
}

void PlayBot::RestartDirectly() {
    // What declining the revive and retrying on the game-over panel come to.
    if (GameController* gc = GameController::instance) gc->OnCancelChance();
    GameManager::actionOnResartGame.Invoke();
    ending_ = false;
    cooldown_ = kPanelFrames;
}

void PlayBot::StepRoundEnd() {
    StartBtnController* start = StartBtnController::instance;
    if (start && start->tapToPlayBtn && start->tapToPlayBtn->interactable) {
        ending_ = false;  // back at the tap-to-play: the next round can start
        return;
    }
    if (TapIfShown("RevivePanel", "CloseChanceButton") || TapIfShown("GameOverPanel", "RetryButton")) {
        cooldown_ = kPanelFrames;
        return;
    }
    // Without those panels in the scene, or when something else holds the way, restart as they would.
    if (!scene().root().FindDeep("RevivePanel") || endingFrames_ > kRoundEndFrames) RestartDirectly();
}

// The round's panels. On a revive offer: pay while the coins reach, and once they do not, let
// the round end (StepRoundEnd declines). On the game-over panel: wait for the count-up, and close
// what follows it (the rating offer, an interstitial) before the retry.
bool PlayBot::StepRoundPanels() {
    if (TapIfShown("Interstitial", "CloseButton") || TapIfShown("RatePanel", "CloseButton")) {
        cooldown_ = kPanelFrames;
        return true;
    }
    if (ending_) {
        const GameOverManager* over = GameOverManager::instance;
        return over && over->isCountingUp();
    }
    if (!reviveOffered_) return false;
    const ReviveManager* revive = ReviveManager::instance;
    if (!revive || !revive->isOffering()) {
        // The offer ran out before the bot chose: the round is over.
        reviveOffered_ = false;
        roundOver_ = true;
        return true;
    }
    if (GameStatistic::CurrCoins() <= revive->Price()) {
        reviveOffered_ = false;
        roundOver_ = true;
        return true;
    }
    if (TapIfShown("RevivePanel", "ReviveCoinsButton")) {
        reviveOffered_ = false;
        ++revives_;
        cooldown_ = kPanelFrames;
    }
    return true;
}

void PlayBot::Finish(bool ok) {
    if (finished_) return;
    finished_ = true;
    if (onFinished) onFinished(ok);
}

void PlayBot::OnUpdate() {
    if (finished_) return;
    if (pressing_) {
        // Every tap is a press and, one frame later, a release at the same point.
        scene().QueuePointerUp(pressAt_);
        pressing_ = false;
        return;
    }
    if (inRound_ && ++roundFrames_ > maxRoundFrames) {
        std::fprintf(stderr, "doublane: the bot's round %zu did not end within %lld frames\n", summaries_.size() + 1,
                     static_cast<long long>(maxRoundFrames));
        Finish(false);
        return;
    }
    if (roundOver_) {
        EndRound();
        return;
    }
    if (ending_) ++endingFrames_;
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    GameController* gc = GameController::instance;
    if (!gc) return;
    if (StepRoundPanels()) return;
    if (ending_) {
        StepRoundEnd();
        return;
    }

    // Cards in the way first.
    if (TapIfShown("WelcomePanel", "PlayButton")) {
        cooldown_ = kPanelFrames;
        return;
    }
    if (GameController::isAchivingCoin()) {
        if (TapIfShown("CoinRewardPanel", "ClaimButton")) cooldown_ = kPanelFrames;
        return;
    }
    if (!inRound_) {
        StartBtnController* start = StartBtnController::instance;
        if (!start || !start->tapToPlayBtn) return;
        if (start->tapToPlayBtn->interactable) {
            Tap(start->node());
            cooldown_ = kThinkFrames;
        } else {
            // The tap took: the button is out of play while the round runs.
            inRound_ = true;
            roundFrames_ = 0;
        }
        return;
    }

    Block* falling = GameController::currentSpawning;
    if (!falling || falling->checkTarget || GameController::preUseItem) return;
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

}  // namespace dl
