/*
 * Requests a round and accepts the answer only when it is complete. The caller waits until the
 * call from Ask is done and passes its response to Read, which gives either a ticket with both id
 * and seed or nothing, never a half-filled one.
 */
#include "online/round_ticket.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "online/manager.h"
#include "platform/services/log.h"

namespace dl {

ServiceCall RoundTicket::Ask() {
    return Manager::Post("round", {{"game_id", std::to_string(Manager::GameID.get())}}, true);
}

std::optional<RoundTicket> RoundTicket::Read(const HttpResponse& answer) {
    if (Manager::Failed(answer)) {
        Log::Warning("No round from the service, this round's score goes unverified: " +
                     Manager::FailureText(answer));
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value that is not an object, so
    // it takes the same way out as a missing "data".
    const auto json = nlohmann::json::parse(answer.body, nullptr, false);
    const auto data = json.is_object() ? json.find("data") : json.end();
    if (data == json.end() || !data->is_object()) return std::nullopt;
    const auto round = data->find("round");
    const auto seed = data->find("seed");
    if (round == data->end() || seed == data->end() || !round->is_string() || !seed->is_string())
        return std::nullopt;
    RoundTicket ticket;
    ticket.round = round->get<std::string>();
    const std::string text = seed->get<std::string>();
    // The whole text must be the number: "12x" parses as 12 but stops at the x, so the end check
    // refuses it. A value beyond 64 bits fails through ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticket.seed);
    if (ticket.round.empty() || text.empty() || ec != std::errc() ||
        end != text.data() + text.size())
        return std::nullopt;
    return ticket;
}

}  // namespace dl
