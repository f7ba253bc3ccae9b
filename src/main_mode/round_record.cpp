/*
 * Stamps actions with ticks since the round began and awaits the next round's ticket in a routine;
 * asking and taking both raise a generation number, which exposes a late answer.
 */
#include "main_mode/round_record.h"

#include <utility>

#include "online/manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/time.h"

namespace dl {

void RoundRecord::Begin(uint64_t seed, std::string roundId) {
    seed_ = seed;
    id_ = std::move(roundId);
    log_.Clear();
    start_ = Time::time();
}

void RoundRecord::Log(RoundAction::Kind kind, int32_t a, int32_t b) {
    const auto tick = static_cast<int64_t>((Time::time() - start_) *
                                           static_cast<double>(RoundLog::kTicksPerSecond));
    log_.Add(tick, kind, a, b);
}

void RoundRecord::FetchTicket() {
    ticket_.reset();
    ticketPending_ = false;
    // Raised before the login check, so an earlier wait goes stale even when no new ask is sent.
    const int generation = ++ticketGeneration_;
    if (!Manager::isLogedIn || !Manager::instance) return;
    ticketPending_ = true;
    owner_.StartRoutine(AwaitTicket(RoundTicket::Ask(), generation));
}

std::optional<RoundTicket> RoundRecord::TakeTicket() {
    std::optional<RoundTicket> ticket = std::move(ticket_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    ticket_.reset();
    ticketPending_ = false;
    ++ticketGeneration_;
    return ticket;
}

Routine RoundRecord::AwaitTicket(ServiceCall call, int generation) {
    while (!call.Done()) co_await NextFrame{};
    // A stale wait leaves ticketPending_ alone, since a newer ask may have set it.
    if (generation != ticketGeneration_) co_return;  // the round it was for began without it
    ticket_ = RoundTicket::Read(call.Response());
    ticketPending_ = false;
}

}  // namespace dl
