#pragma once
// What a main-mode round keeps so the account service can replay it: the seed of its blocks,
// the id of the round the service issued (empty for a round on the game's own seed) and the
// player's actions, each at its tick since the round began. It also asks the service for the
// next round's ticket while the board waits for the tap.

#include <cstdint>
#include <optional>
#include <string>

#include "main_mode/rules/round_log.h"
#include "online/round_ticket.h"
#include "platform/core/routine.h"

namespace dl {

class Behaviour;

class RoundRecord {
public:
    // The ticket's wait runs on `owner`, and ends with it.
    explicit RoundRecord(Behaviour& owner) : owner_(owner) {}

    // A new round begins now, on this seed.
    void Begin(uint64_t seed, std::string roundId);
    // Notes an action of the player at the tick it happens on.
    void Log(RoundAction::Kind kind, int32_t a, int32_t b);

    uint64_t seed() const { return seed_; }
    const std::string& id() const { return id_; }
    const RoundLog& log() const { return log_; }

    // Asks the service for the next round's ticket; an older ask is forgotten.
    void FetchTicket();
    // The ticket, when it has come, for the round that begins now; a ticket still on its way
    // is forgotten.
    std::optional<RoundTicket> TakeTicket();
    // The next round's ticket has been asked for and its answer has not come yet.
    bool awaitingTicket() const { return ticketPending_; }

private:
    Routine AwaitTicket(ServiceCall call, int generation);

    Behaviour& owner_;
    uint64_t seed_ = 0;
    std::string id_;
    RoundLog log_;
    double start_ = 0;                   // scaled seconds at the round's beginning
    std::optional<RoundTicket> ticket_;  // the next round's, when it has come
    int ticketGeneration_ = 0;           // a ticket asked for before this one is stale
    bool ticketPending_ = false;
};

}  // namespace dl
