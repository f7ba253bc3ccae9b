#pragma once
// Plays main-mode rounds through the same pointer input a player uses and prints one line per
// round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/geometry.h"

namespace dl {

class Lane;
class Node;
class Scene;
struct AppConfig;

// The strategy is simple: drop each block, at once, into the reachable lane where it merges
// with the most neighbours, else into the lowest lane. Every screen in the way is tapped through
// like a player would, one function per screen, topmost first: the intro splash (waited out),
// the house ads (a video is watched to its end, an interstitial closed), the privacy consent
// (ticked and confirmed), the other-games page, the rating panels, the game over, the revive
// offer, the coin reward, the call to action (waited out), the mode selection (the main mode),
// the main menu (play as a guest) and the tap-to-play. On a
// revive offer the bot pays with coins while they exceed the price; once they do not, the round
// ends: it declines, and retries on the game-over panel until it has played its rounds.
//
// Each round has a frame budget, counted from the end of the round before (or the launch) and
// covering every screen on the way. A round that overruns it is reported with its summary line
// marked "stalled=1", and the bot finishes with a failure.
class PlayBot : public Behaviour {
public:
    struct Summary {
        int round = 0;
        uint64_t seed = 0;
        int32_t score = 0;
        int32_t best = 0;
        int32_t merges = 0;
        int32_t longestChain = 0;
        int64_t frames = 0;  // frames in play, from the tap-to-play to the round's end
        size_t tallestLane = 0;
        int32_t revives = 0;   // revives paid with coins in the round
        bool stalled = false;  // the round overran its frame budget
        // The advance mode's round: its line reads mode=advance with these figures.
        bool advance = false;
        int levelMax = 0;
        int lines = 0;
        int continues = 0;  // continues after a loss, paid or watched
        std::string Line() const;
    };

    int rounds = 1;
    uint64_t seed = 0;
    // The advance mode: the bot drags blocks onto equal ones and continues while hearts allow.
    bool advance = false;
    // Frames one round may take, the screens before it included, not counting frames that only
    // wait on a request in flight. A bot round runs 20000 to 50000.
    int64_t roundFrameBudget = 200000;
    // With a login, the bot first logs in through the login screen (as a player would: it types
    // into the fields and taps Login, with the remember toggle off) and plays its rounds logged
    // in, so their scores are uploaded. A refused login ends the bot with a failure.
    std::string login;
    std::string password;
    // Where summary lines go; stdout when empty.
    std::function<void(const std::string&)> print;
    // Called once when all rounds are played (ok), or when a round stalled (not ok).
    std::function<void(bool ok)> onFinished;

    const std::vector<Summary>& summaries() const { return summaries_; }
    bool finished() const { return finished_; }

    // Adds a bot to a built scene, playing the rounds the configuration asks for.
    static PlayBot& Attach(Scene& scene, const AppConfig& config);

    // The lane the strategy picks for a block of this value, or -1 when none will take it now.
    static int ChooseLane(int32_t value);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Where a panel's sliding content is: away, on its way in or out, or at rest in view.
    enum class PanelState { Away, Moving, Shown };
    PanelState StateOf(const char* panelPath);
    Node* ButtonOf(const char* panelPath, const char* button);
    // Taps the button of a panel at rest; waits while the panel moves. False when it is away.
    bool TapThrough(const char* panelPath, const char* button);

    void Tap(const Node& node);

    // One screen each; true when that screen is up and took this frame (acting or waiting).
    bool StepRewardedVideo();
    bool StepInterstitial();
    bool StepIntro();
    bool StepPolicy();
    bool StepLaunchQueue();
    bool StepOtherGamesPage();
    bool StepThankYouPanel();
    bool StepRatePanel();
    bool StepGameOverPanel();
    bool StepReviveOffer();
    bool StepCoinReward();
    bool StepCallToAction();
    bool StepModeSelection();
    bool StepMainMenu();
    bool StepTapToPlay();
    bool StepLogin();
    void StepBoard();
    // The advance mode's own steps.
    bool StepAdvanceRevive();
    bool StepAdvancePopups();
    void StepAdvanceBoard();
    void PlanAdvanceMove();
    bool DragStep();

    Summary Current() const;
    void Report(const Summary& summary);
    void EndRound();
    void Stall();
    void Finish(bool ok);

    std::vector<Summary> summaries_;
    const char* screen_ = "start";  // the screen that last took a frame, for the stall report
    bool inRound_ = false;          // the tap-to-play took; the round's summary is still due
    bool awaitingStart_ = false;    // tapped the tap-to-play, waiting for it to take
    bool finished_ = false;
    bool finishedOk_ = false;
    // Logged in, the last round's uploads are still on their way when the rounds are done: the
    // bot reports its end once nothing has been in flight for a while.
    bool draining_ = false;
    int quietFrames_ = 0;
    int loginStep_ = 0;  // 0 not begun; then the steps of StepLogin; -1 done
    bool pressing_ = false;
    Vec2 pressAt_{0, 0};
    int cooldown_ = 0;
    int64_t roundFrames_ = 0;           // frames in play
    int64_t budgetFrames_ = 0;          // frames since the last round's end
    const void* decidedFor_ = nullptr;  // the block in play the bot has acted on
    int32_t revives_ = 0;               // revives paid in the current round
    // A drag in progress: world points the finger goes through, one after the other.
    std::vector<Vec2> dragPath_;
    size_t dragIndex_ = 0;
    int dragFrames_ = 0;
    bool dragging_ = false;
    int lineSeen_ = -1;        // lines added when the bot last looked
    int idleMoves_ = 0;        // drags since then that merged nothing
    bool videoTried_ = false;  // the revive video was asked for on the offer that is open
    static constexpr int kIdleMovesPerLine = 2;
};

}  // namespace dl
