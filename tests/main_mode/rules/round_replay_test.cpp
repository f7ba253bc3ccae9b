// A round's log, written compactly and played again: the same seed and log give the same score,
// and a log no round could have produced is refused with its reason.
#include "main_mode/rules/round_replay.h"

#include <gtest/gtest.h>

#include <string>

#include "main_mode/rules/board_rules.h"
#include "main_mode/rules/round_log.h"

namespace dl {
namespace {

using Kind = RoundAction::Kind;

// Plays a whole round on the rules alone (lowest lane that takes the block, coins taken at each
// milestone) and logs it as the game does, two ticks a second apart.
struct PlayedRound {
    // Holds the actions in the order they were applied. Several may share a tick, so the order in
    // the list, not the tick alone, tells which came first.
    RoundLog log;
    int32_t score = 0;
    // Not the tick of the last drop but the one after it: 30 plus 120 for each landing. No logged
    // tick is later, so the tests pass it to RoundReplay::Run as the time the round may take.
    int64_t lastTick = 0;
};

// Kind::Land as revive stands for "no revive": the loop compares against it and sets it back once
// the revive is spent. The choices depend on the rules' state alone, so one seed gives one round.
PlayedRound Play(uint64_t seed, bool useCannon = false, Kind revive = Kind::Land) {
    PlayedRound out;
    BoardRules rules;
    rules.StartRound(seed);
    int64_t tick = 30;
    bool shot = false;
    // Each pass lands at most one block. The phase is asked again before every step because the
    // call before it may have changed it: a revive can lead to a spawn, and a spawn to a falling
    // block, within the same pass.
    while (true) {
        if (rules.phase() == BoardRules::Phase::ReviveOffer && revive != Kind::Land) {
            // The log gets the price paid as its value: 200 for coins, 0 for a video. A replay
            // checks that figure, as the forgery with 100 shows.
            out.log.Add(tick, revive, revive == Kind::ReviveCoins ? 200 : 0);
            rules.ClearTopRows();
            revive = Kind::Land;  // once
        }
        if (rules.phase() == BoardRules::Phase::AwaitSpawn) rules.Spawn();
        if (rules.phase() == BoardRules::Phase::CoinReward) {
            // A claim does not move the clock on, so it carries the same tick as the action that
            // follows it. The continue starts the pass again, since settling leaves a new phase
            // that may first need a spawn.
            out.log.Add(tick, Kind::RewardClaim);
            rules.SettleReward();
            continue;
        }
        // The way out of the loop: a revive offer that is not taken up, or any other phase with no
        // block falling, ends the round.
        if (rules.phase() != BoardRules::Phase::Falling) break;
        // Waits until lane 0 holds a block, so that row 0 of that lane is a real target. The shot
        // is fired while a block is falling and shares its tick with the drop that follows; shot
        // keeps it to one a round.
        if (useCannon && !shot && rules.LaneSize(0) > 0) {
            shot = true;
            rules.Cannon(0, 0);
            out.log.Add(tick, Kind::Cannon, 0, 0);
        }
        int32_t lane = 0;
        // The strict comparison keeps the lower index on a tie: with sizes 2, 1, 1 lane 1 replaces
        // lane 0, and lane 2 does not replace lane 1.
        for (int32_t l = 0; l < BoardRules::kLanes; ++l)
            if (rules.CanLand(l) && rules.LaneSize(l) < rules.LaneSize(lane)) lane = l;
        rules.Land(lane);
        out.log.Add(tick, Kind::Land, lane);
        tick += 120;
    }
    out.score = rules.score();
    // The clock has already moved past the last landing here, which leaves the replay 120 ticks to
    // spare after that drop.
    out.lastTick = tick;
    return out;
}

TEST(RoundLog, WritesAFewBytesAnActionAndReadsBackTheSame) {
    const PlayedRound round = Play(11);
    // Enough actions that a fixed part at the start of the text weighs little in the size check
    // below.
    ASSERT_GT(round.log.actions.size(), 20u);
    const std::string text = round.log.Encode();
    // An average, not a limit for each action: 50 actions must fit in fewer than 300 characters.
    EXPECT_LT(text.size(), round.log.actions.size() * 6);
    const auto back = RoundLog::Decode(text);
    // Stops the test on a refusal, because the next line reads through the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->actions, round.log.actions);
}

TEST(RoundLog, RefusesAnotherGamesLogAndDamagedOrOverlongText) {
    RoundLog log;
    log.Add(5, Kind::Land, 2);
    std::string text = log.Encode();
    std::string why;
    // The unchanged text has to pass first; the refusals of its altered forms below then come from
    // the one change made to each.
    EXPECT_TRUE(RoundLog::Decode(text, &why));
    std::string other = text;
    other[2] = 'Q';  // the second byte, the game's mark, is no longer 'M'
    EXPECT_FALSE(RoundLog::Decode(other, &why));
    EXPECT_EQ(why, "The round's log is another game's");
    EXPECT_FALSE(RoundLog::Decode(text + "*", &why));
    EXPECT_EQ(why, "The round's log is not readable");
    // One character over the limit. The text is no real log either, yet the reason given is its
    // length.
    EXPECT_FALSE(RoundLog::Decode(std::string(RoundLog::kMaxText + 1, 'A'), &why));
    EXPECT_EQ(why, "The round's log is longer than any round");
    RoundLog cut;
    cut.Add(1, Kind::Cannon, 1, 300);
    const std::string cutText = cut.Encode();
    // Two characters are missing from the end, inside what the action needs. Just the refusal is
    // checked here, not its wording.
    EXPECT_FALSE(RoundLog::Decode(cutText.substr(0, cutText.size() - 2), &why));
}

TEST(RoundReplay, ARoundPlayedAgainScoresTheSame) {
    for (uint64_t seed : {1u, 2u, 3u, 40u}) {
        const PlayedRound round = Play(seed);
        // The 0 is the coins held when the round starts; what the round earns is added by
        // replaying its claims.
        const ReplayResult r = RoundReplay::Run(seed, 0, round.log, round.lastTick);
        ASSERT_TRUE(r.ok) << r.refusal;
        EXPECT_EQ(r.score, round.score);
        // Keeps the comparison above from passing with 0 on both sides.
        EXPECT_GT(r.score, 0);
    }
    // With another seed the same drops make another round (or none the rules allow).
    const PlayedRound round = Play(1);
    // Either outcome will do: the foreign seed may make some drop illegal, or allow them all and
    // end with another score.
    const ReplayResult other = RoundReplay::Run(2, 0, round.log, round.lastTick);
    EXPECT_TRUE(!other.ok || other.score != round.score);
}

TEST(RoundReplay, APowerUpIsPaidFromTheCoinsHeldAndThoseTheRoundEarns) {
    const PlayedRound round = Play(5, true);
    // 200 held is just enough and 199 is one short, which marks the cannon's price. It also shows
    // that this round has earned nothing by the time of the shot, or 199 would do.
    EXPECT_TRUE(RoundReplay::Run(5, 200, round.log, round.lastTick).ok);
    const ReplayResult poor = RoundReplay::Run(5, 199, round.log, round.lastTick);
    EXPECT_FALSE(poor.ok);
    EXPECT_EQ(poor.refusal, "A power-up is used without the coins for it");
}

// Each forgery of a real round's log, and the refusal it meets.
struct Forgery {
    // Becomes part of the test's name through the generator at the end of the suite, so it may
    // hold no spaces or punctuation.
    std::string name;
    // A plain function pointer: the lambdas given for it can capture nothing and work on the log
    // alone.
    void (*forge)(RoundLog&);
    std::string refusal;
};

class Forgeries : public ::testing::TestWithParam<Forgery> {};

TEST_P(Forgeries, AreRefused) {
    // Every case plays the round afresh, so a forgery changes its own log and no other case's.
    PlayedRound round = Play(3);
    GetParam().forge(round.log);
    // Holds no coins and keeps the honest lastTick. The power-up and revive cases need the first,
    // the case with 100000 extra ticks the second.
    const ReplayResult r = RoundReplay::Run(3, 0, round.log, round.lastTick);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refusal, GetParam().refusal);
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const Forgery& f, std::ostream* os) {
    *os << f.name;
}

// Each case breaks one rule and leaves the log before that point as it was played. Ticks start at
// 30, so a 1 at index 4 lies below its predecessor, and 100000 more on the last tick passes
// lastTick.
INSTANTIATE_TEST_SUITE_P(
    , Forgeries,
    ::testing::Values(
        Forgery{"AnActionBeforeTheStart", [](RoundLog& l) { l.actions.front().tick = -1; },
                "An action comes before the round's start"},
        Forgery{"TicksRunningBackwards", [](RoundLog& l) { l.actions[4].tick = 1; },
                "The round's ticks run backwards"},
        Forgery{"TicksPastTheTimeSinceTheSeed",
                [](RoundLog& l) { l.actions.back().tick += 100000; },
                "The round's actions take longer than the time since it began"},
        Forgery{"APowerUpNeverPaidFor",
                [](RoundLog& l) {
                    // Copies the tick of the action just before the gap, so the ticks still rise
                    // and the missing coins are what is left to refuse.
                    l.actions.insert(l.actions.begin() + 3,
                                     {l.actions[2].tick, Kind::HammerNumber, 1, 0});
                },
                "A power-up is used without the coins for it"},
        Forgery{"ARevivePaidWithCoinsNeverHeld",
                [](RoundLog& l) { l.Add(l.actions.back().tick, Kind::ReviveCoins, 200); },
                "A revive is paid without the coins for it"},
        Forgery{"ARevivePaidBelowItsPrice",
                [](RoundLog& l) { l.Add(l.actions.back().tick, Kind::ReviveCoins, 100); },
                "A revive is paid less than its price"},
        Forgery{"AReviveWhereNoneWasOffered",
                [](RoundLog& l) {
                    // Comes right after the first action, long before the board could be full, and
                    // with that action's tick so that the order of time holds.
                    l.actions.insert(l.actions.begin() + 1,
                                     {l.actions[0].tick, Kind::ReviveVideo, 0, 0});
                },
                "A revive where none was offered"},
        Forgery{"CoinsForAMilestoneNeverReached",
                [](RoundLog& l) {
                    // Placed after the first action like the revive above: the round goes on, but
                    // no reward is waiting to be claimed.
                    l.actions.insert(l.actions.begin() + 1,
                                     {l.actions[0].tick, Kind::RewardClaim, 0, 0});
                },
                "Coins are taken where no milestone was reached"},
        Forgery{"ALogCutBeforeTheRoundsEnd", [](RoundLog& l) { l.actions.resize(10); },
                "The round's log ends before the round did"}),
    [](const ::testing::TestParamInfo<Forgery>& info) { return info.param.name; });

TEST(RoundReplay, OneActionMovedToAnotherLaneGivesAnotherRoundOrNone) {
    const PlayedRound round = Play(3);
    int changed = 0;
    for (size_t i = 0; i < round.log.actions.size(); i += 7) {
        // A fresh copy for each try, so every replay differs from the real round in a single
        // action.
        RoundLog moved = round.log;
        if (moved.actions[i].kind != Kind::Land) continue;
        // The remainder keeps the lane within 0 to kLanes - 1: with five lanes, 4 would become 1.
        moved.actions[i].a = (moved.actions[i].a + 2) % BoardRules::kLanes;
        const ReplayResult r = RoundReplay::Run(3, 0, moved, round.lastTick);
        // A refusal counts as a change too, since the moved block may make a later drop or claim
        // impossible.
        if (!r.ok || r.score != round.score) ++changed;
    }
    // One changed round is enough; a single moved block need not alter the score.
    EXPECT_GT(changed, 0);
}

TEST(RoundReplay, AReviveForCoinsOrAVideoPlaysOnOnceOffered) {
    for (Kind revive : {Kind::ReviveVideo, Kind::ReviveCoins}) {
        const PlayedRound round = Play(8, false, revive);
        // 200 coins are held in both cases, so the two kinds of revive differ in what they leave:
        // 200 - 200 = 0 after paying, 200 after a video.
        const ReplayResult r = RoundReplay::Run(8, 200, round.log, round.lastTick);
        ASSERT_TRUE(r.ok) << r.refusal;
        EXPECT_EQ(r.score, round.score);
        EXPECT_EQ(r.coins, revive == Kind::ReviveCoins ? 0 : 200);
    }
    // A second video revive in one round is no offer the rules make.
    const PlayedRound round = Play(8, false, Kind::ReviveVideo);
    RoundLog twice = round.log;
    // Added at lastTick, which is still within the time allowed, so the clock has no part in the
    // refusal.
    twice.Add(round.lastTick, Kind::ReviveVideo);
    EXPECT_EQ(RoundReplay::Run(8, 0, twice, round.lastTick).refusal,
              "A revive where none was offered");
}

}  // namespace
}  // namespace dl
