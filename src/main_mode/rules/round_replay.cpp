/*
 * Replays a logged round on a fresh BoardRules built from the seed, keeping the player's coin
 * balance beside it. Each action must pass the tick checks, then suit the phase the board is in,
 * then be payable; the first that fails ends the run with a reason. The rules decide what a move
 * does to the board, while prices, video grants and revive offers are counted here. A log is
 * accepted only if it leaves the board on an open revive offer.
 */
#include "main_mode/rules/round_replay.h"

#include <climits>

#include "main_mode/rules/board_rules.h"

namespace dl {

namespace {

// Meant for the three power-ups only; HammerNumber is the one that reaches the default.
int32_t PriceOf(RoundAction::Kind kind) {
    switch (kind) {
        case RoundAction::Kind::Cannon:
            return BoardRules::kCannonPrice;
        case RoundAction::Kind::HammerColumn:
            return BoardRules::kHammerColPrice;
        default:
            return BoardRules::kHammerNumsPrice;
    }
}

}  // namespace

ReplayResult RoundReplay::Run(uint64_t seed, int64_t coins, const RoundLog& log, int64_t lastTick) {
    ReplayResult result;
    // Returns a copy of the result so far: landings keeps its count, while score and coins stay 0,
    // as they are filled in only at the end.
    auto refuse = [&result](std::string why) {
        result.ok = false;
        result.refusal = std::move(why);
        return result;
    };
    BoardRules rules;
    rules.StartRound(seed);
    int64_t tick = 0;
    int32_t offers = 0;       // revive offers of this round
    bool offerVideo = false;  // the open offer's video has been watched
    int32_t rewardCoins = 0;  // the open milestone's coins
    // Videos watched for coins that the round has offered: one with each milestone tripled
    // (its coins come when the video ends, the round going on meanwhile) and one on each
    // revive offer.
    int32_t coinVideos = 0;
    for (const RoundAction& a : log.actions) {
        if (a.tick < 0) return refuse("An action comes before the round's start");
        // Equal ticks pass, so several actions may share one.
        if (a.tick < tick) return refuse("The round's ticks run backwards");
        if (a.tick > lastTick)
            return refuse("The round's actions take longer than the time since it began");
        tick = a.tick;
        // The log has no action for a spawn, so a waiting one is done here. The phase is read
        // afterwards, because the checks below must see the board as the action finds it.
        if (rules.phase() == BoardRules::Phase::AwaitSpawn) rules.Spawn(nullptr);
        const BoardRules::Phase phase = rules.phase();
        switch (a.kind) {
            case RoundAction::Kind::Land: {
                if (phase != BoardRules::Phase::Falling)
                    return refuse("A block is dropped while none is in play");
                if (!rules.Land(a.a, nullptr)) return refuse("A block is dropped on a full lane");
                ++result.landings;
                const ChainEnd end = rules.lastChainEnd();
                if (end == ChainEnd::ReviveOffer) {
                    ++offers;
                    // Each new offer starts with its video unwatched.
                    offerVideo = false;
                    ++coinVideos;
                } else if (end == ChainEnd::CoinReward) {
                    rewardCoins = rules.lastChainCoins();
                }
                break;
            }
            case RoundAction::Kind::Cannon:
            case RoundAction::Kind::HammerColumn:
            case RoundAction::Kind::HammerNumber: {
                if (phase != BoardRules::Phase::Falling)
                    return refuse("A power-up is used while no block is in play");
                const int32_t price = PriceOf(a.kind);
                if (coins < price) return refuse("A power-up is used without the coins for it");
                // `ok` starts out true, but exactly one of the three calls below replaces this
                // value, as the case labels let no other kind in.
                Steps s;
                if (a.kind == RoundAction::Kind::Cannon) s = rules.Cannon(a.a, a.b);
                if (a.kind == RoundAction::Kind::HammerColumn) s = rules.HammerColumn(a.a);
                if (a.kind == RoundAction::Kind::HammerNumber) {
                    // Checked before the shift, which is undefined for a negative count. The log
                    // holds the exponent, so 3 aims at the blocks of value 8.
                    if (a.a < 1 || a.a > BoardRules::kMaxExponent)
                        return refuse("A power-up aims at no block");
                    s = rules.HammerNumber(int32_t{1} << a.a);
                }
                if (!s.ok) return refuse("A power-up aims at no block");
                // Charged only once the rules have accepted the move.
                coins -= price;
                break;
            }
            case RoundAction::Kind::RewardClaim:
            case RoundAction::Kind::RewardTriple:
            case RoundAction::Kind::RewardClose:
                if (phase != BoardRules::Phase::CoinReward)
                    return refuse("Coins are taken where no milestone was reached");
                if (a.kind == RoundAction::Kind::RewardClaim) coins += rewardCoins;
                if (a.kind == RoundAction::Kind::RewardTriple) {
                    // Widened first, so that the tripling is not done in 32 bits.
                    coins += int64_t{rewardCoins} * 3;
                    ++coinVideos;
                }
                // All three answers close the milestone; RewardClose does so without touching the
                // balance.
                rules.SettleReward();
                break;
            case RoundAction::Kind::VideoCoins:
                // Tied to the count and not to a phase, since a tripled milestone's video may end
                // while blocks are falling again. Each offered video pays once.
                if (coinVideos == 0)
                    return refuse("Coins are taken for a video that was never offered");
                --coinVideos;
                coins += kVideoCoins;
                break;
            case RoundAction::Kind::ReviveCoins: {
                if (phase != BoardRules::Phase::ReviveOffer)
                    return refuse("A revive where none was offered");
                // The price doubles with each offer: 200 for a round's first, then 400, 800...
                const int64_t least = int64_t{kReviveCost} << std::min(offers, 40);
                // `offers` is at least 1 here, so the first price is 100 << 1 = 200. The cap of 40
                // keeps the shift within 64 bits and changes no outcome: from the 25th offer on,
                // the price is above what the 32-bit argument can hold.
                if (a.a < least) return refuse("A revive is paid less than its price");
                if (coins < a.a) return refuse("A revive is paid without the coins for it");
                // Takes the sum the log names, which may be above the least price. It is positive,
                // having passed the check against `least`, so a revive cannot add coins.
                coins -= a.a;
                rules.ClearTopRows();
                break;
            }
            case RoundAction::Kind::ReviveVideo:
                // Only a round's first offer revives for a video.
                if (phase != BoardRules::Phase::ReviveOffer || offers != 1 || offerVideo)
                    return refuse("A revive where none was offered");
                offerVideo = true;
                rules.ClearTopRows();
                break;
        }
    }
    // A round ends on a full lane whose revive offer was declined or ran out.
    if (rules.phase() != BoardRules::Phase::ReviveOffer)
        return refuse("The round's log ends before the round did");
    // Compared before the score goes into the result, so a refused round reports 0.
    if (rules.score() > kMaxScore) return refuse("The round's score is larger than any kept");
    result.ok = true;
    result.score = rules.score();
    result.coins = coins;
    return result;
}

}  // namespace dl
