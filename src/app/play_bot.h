#pragma once
// Plays main-mode rounds through the same pointer input a player uses and prints one line per round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/geometry.h"

namespace dl {

class Lane;
class Node;
class Scene;
struct AppConfig;

// The strategy is simple: drop each block, at once, into the reachable lane where it merges
// with the most neighbours, else into the lowest lane. Panels in the way (the welcome card, the
// coin reward, the revive offer, the game over) are tapped through like a player would. On a
// revive offer the bot pays with coins while they exceed the price; once they do not, the round
// ends: it declines, and retries on the game-over panel until it has played its rounds.
class PlayBot : public Behaviour {
public:
    struct Summary {
        int round = 0;
        uint64_t seed = 0;
        int32_t score = 0;
        int32_t best = 0;
        int32_t merges = 0;
        int32_t longestChain = 0;
        int64_t frames = 0;
        size_t tallestLane = 0;
        int32_t revives = 0;  // revives paid with coins in the round
        std::string Line() const;
    };

    int rounds = 1;
    uint64_t seed = 0;
    int64_t maxRoundFrames = 200000;  // a round that never ends is a failure, not a hang
    // Where summary lines go; stdout when empty.
    std::function<void(const std::string&)> print;
    // Called once when all rounds are played (or a round ran too long, with ok false).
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
    void OnDestroy() override;

private:
    void Tap(const Node& node);
    void TapAt(Vec2 canvas);
    bool TapIfShown(const char* panel, const char* button);
    void EndRound();
    void StepRoundEnd();
    void RestartDirectly();
    void Finish(bool ok);
    bool StepRoundPanels();

    std::vector<Summary> summaries_;
    Event<>::Id reviveSubscription_ = 0;
    bool roundOver_ = false;
    bool ending_ = false;  // between a round's end and the next tap-to-play
    int endingFrames_ = 0;
    bool inRound_ = false;
    bool finished_ = false;
    bool pressing_ = false;
    Vec2 pressAt_{0, 0};
    int cooldown_ = 0;
    int64_t roundFrames_ = 0;
    const void* decidedFor_ = nullptr;  // the block in play the bot has acted on
    bool reviveOffered_ = false;  // a revive offer is open and the bot has not chosen yet
    int32_t revives_ = 0;         // revives paid in the current round
};

}  // namespace dl
