#pragma once
// Owns the main board: its lanes and blocks, its layout and the round's control. Its pieces do
// the rest: BlockInPlay the block in play and the lane input, ChainPlayback a landing's chain,
// PowerUpFlow the power-ups, ReviveFlow the revive, RoundRecord what the round keeps for its
// replay and BoardHud the labels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "feedback/coin_reward_gate.h"
#include "main_mode/block_in_play.h"
#include "main_mode/board_hud.h"
#include "main_mode/chain_playback.h"
#include "main_mode/power_up_flow.h"
#include "main_mode/revive_flow.h"
#include "main_mode/round_record.h"
#include "main_mode/rules/board_rules.h"
#include "main_mode/rules/round_log.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/live_ref.h"
#include "platform/core/prefab.h"
#include "platform/core/routine.h"
#include "platform/core/single_instance.h"

namespace dl {

class Block;
class Animator;
class Button;
class HorizontalLayoutGroup;
class Image;
class Lane;
class Node;
class Rocket;
class Round;
class Text;
class TopGameController;
class UIAnimation;

class GameController : public Behaviour,
                       public SingleInstance<GameController>,
                       public CoinRewardGate {
public:
    // A pending coin reward. Clearing it spawns the next block after 1 s and locks input briefly.
    bool IsAchivingCoin() const override { return achiveCoin; }
    void SetAchivingCoin(bool value);
    // The same for a screen's close button.
    void ClearCoinReward() override {
        LogAction(RoundAction::Kind::RewardClose);
        SetAchivingCoin(false);
    }
    // The same state of the scene's board, for the tests that set it from outside.
    static bool isAchivingCoin();
    static void isAchivingCoin(bool value);

    // Authored references.
    UIAnimation* pauseAnim = nullptr;
    UIAnimation* homeAnim = nullptr;
    UIAnimation* reviveChange = nullptr;
    UIAnimation* coinReward = nullptr;
    std::vector<Lane*> allLanes;
    HorizontalLayoutGroup* layout = nullptr;
    Node* backgroundRect = nullptr;
    Node* topUiContainer = nullptr;
    Node* botUiContainer = nullptr;
    Node* gradientWarning = nullptr;
    Prefab blockTemplate;               // the block template
    std::vector<Color> templateColors;  // the template's palette, for the preview
    std::vector<Block*> allBlocks;      // every placed block, in landing order
    Prefab scoreNotice;
    TopGameController* topGame = nullptr;
    Prefab onMergeParticle;
    Prefab rocketEffect;
    Prefab hamerColParticles;
    Prefab blockDownParticle;
    Prefab blockDownNormal;
    Animator* cannonAnim = nullptr;
    Animator* hammerCol = nullptr;
    Animator* hammerNum = nullptr;
    // Shown a moment over the power-ups when one is refused, saying why: too few coins, or no
    // block falling for it to hold.
    Node* itemRefusedHint = nullptr;
    Text* itemRefusedTxt = nullptr;
    Button* tapToPlayBtn = nullptr;
    Button* pauseBtn = nullptr;
    Button* resumeBtn = nullptr;  // the pause panel's Resume, which P and Escape press too
    Button* rocketBtn = nullptr;
    Button* removeColumnBtn = nullptr;
    Button* remove3LineBtn = nullptr;

    int32_t currentLane = 3;
    int32_t nextBlockValue = 2;
    int32_t nextNumberDebug = 2;
    bool isDebug = false;
    int32_t startReward = 10;
    bool achiveCoin = false;
    bool check = false;
    bool ignoreBlockRaycast = true;
    int32_t count = 0;
    Lane* CurerentLane = nullptr;
    Node* topCannon = nullptr;
    Node* leftPos = nullptr;
    Image* cover = nullptr;

    // The board's measures, from its lanes' size at its start: a block's side, a lane's height
    // and the speed blocks settle at (a lane's height in GameStatistic::timeMove).
    float blockSize = 0;
    float laneHeight = 0;
    float defaultSpeed = 0;
    float highOffset() const { return blockSize / 2; }
    // A block is on its way in or a chain is being played: no next block is asked for yet.
    bool isShottingBlock = false;
    // The pause panel is up (or on its way): the block in play and a chain's end wait.
    bool isGamePause = false;

    // The round's rules: the board as plain values, which this scene plays as animation.
    BoardRules& rules() { return rules_; }
    const BoardRules& rules() const { return rules_; }
    uint64_t roundSeed() const { return record_.seed(); }
    // A new round on the rules, with the seed of its blocks and, when the account service
    // issued that seed, its round id; the preview shows its first block.
    void BeginRound(uint64_t seed, std::string roundId = {});
    // What the player has done in the round, each action at its tick since the round began,
    // and the id of the round the service issued (empty for a round of the game's own seed).
    const RoundLog& roundLog() const { return record_.log(); }
    const std::string& roundId() const { return record_.id(); }
    // The next round's ticket has been asked for and its answer has not come yet.
    bool AwaitingTicket() const { return record_.awaitingTicket(); }
    // Notes an action of the player in the round's log (the milestone panel, the videos and
    // the revive call it; the board notes its own).
    void LogAction(RoundAction::Kind kind, int32_t a = 0, int32_t b = 0);

    // Board and round control.
    // The next block, unless one is still being shot in.
    void RequestNextBlock();
    void SetLaneIndex();
    void InitBattle();
    void NextBlock();
    void StartEvent();
    void ChangeButton(bool check);
    void EnableThenAutoHideCover();
    void EnableAndDonotHide();
    Routine DoHightLine();
    // Starts the round with its opening blink, owned by the round. A logged-in player's round
    // takes the seed the account service issued for it, asked for while the board waited for
    // the tap (without one in time it plays on the game's own seed and goes unverified).
    void StartHighlight();
    void Restart();
    void GoHome();

    // The board's pieces and what they share with it.
    BlockInPlay& blockInPlay() { return blockInPlay_; }
    ChainPlayback& chain() { return chain_; }
    PowerUpFlow& powerUps() { return powerUps_; }
    ReviveFlow& revive() { return revive_; }
    // The labels around the board (their authored references are hud().labels).
    BoardHud& hud() { return hud_; }
    // The round's score as the rules hold it: kept for the panels and shown.
    void ShowScore(int32_t score);
    // The scene's block at a cell of the rules' board, or null.
    Block* BlockAt(LaneCell cell) const;
    void SpawnMergeEffect(Block* block);
    // Takes a placed block off the board, with the merge burst when `effect`.
    void RemovePlacedBlock(Block* block, bool effect);
    // The round under way, made when first needed. Its delayed steps and routines end with it.
    Round& CurrentRound();
    // Whether a panel is on screen (sliding or at rest) over the board.
    static bool Covers(const UIAnimation* panel);

    // Seconds the warning shows before the next block.
    static constexpr float kWarningTime = 1.35f;
    // Seconds between a chain's end and the coin-reward panel or the revive offer.
    static constexpr float kChainEndPause = 1;
    static constexpr float kCoverTime = 0.5f;
    static constexpr float kGrowInTime = 0.5f;
    static constexpr float kBlinkStep = 0.15f;
    static constexpr float kItemRefusedHintTime = 1.5f;
    static constexpr const char* kWaitForBlock = "Wait for the next block";
    // The state in which an item animation puts its item away.
    static constexpr const char* kItemHideState = "Hide";

    // Statistics of the round for the play bot and tests: merge steps and the longest chain.
    int32_t roundMerges() const { return rules_.merges(); }
    int32_t roundLongestChain() const { return rules_.longestChain(); }

protected:
    void OnStart() override;

private:
    uint64_t LocalSeed() const;
    // Clearing a pending coin reward: the next block a second later, and never under the panel.
    Routine ResumeAfterCoinReward();
    void ClearBoard();
    void ResetRound();
    void EndRound();

    Round* round_ = nullptr;
    BoardRules rules_;
    RoundRecord record_{*this};
    BlockInPlay blockInPlay_{*this};
    ChainPlayback chain_{*this};
    PowerUpFlow powerUps_{*this};
    ReviveFlow revive_{*this};
    BoardHud hud_;
    std::vector<Subscription> joined_;  // the game events, the keys and the buttons
};

}  // namespace dl
