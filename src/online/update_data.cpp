/*
 * Ties login, the two gift events and the end of a round to routines that each send at most one
 * request and wait for it across frames. No items are kept here: a download is parsed and handed
 * to the Manager, and an upload is written from the Manager's allData. Failures are logged and not
 * retried; a failed download also sets itemsFailed and tells listeners, as long as its session is
 * still the current one.
 */
#include "online/update_data.h"

#include "online/game_link.h"
#include "online/manager.h"
#include "online/record_json.h"
#include "platform/services/log.h"

namespace dl {

namespace {

// A gift claim: the answer is not read; what the service grants comes with the next download.
Routine Claim(const char* path, const char* field) {
    // The two pointers are kept in the coroutine across the wait, so callers must pass text that
    // outlives it, as the string literals below do.
    ServiceCall call = Manager::Post(path, {{field, "1"}}, true);
    while (!call.Done()) co_await NextFrame{};
    if (Manager::Failed(call.Response()))
        Log::Error(std::string("Claiming ") + field +
                   " failed: " + Manager::FailureText(call.Response()));
}

}  // namespace

void UpdateData::OnCreate() {
    onLogin_ = Manager::ActionOnLoginDone.Join([this] { GetData(); });
    onRegisterReward_ =
        Manager::ActionOnReciverRegisterReward.Join([this] { ReciverRegisterGift(); });
    onDailyReward_ = Manager::ActionOnReciverDailyReward.Join([this] { ReciverDailyGift(); });
    // The round event is joined only here, so the Manager and its game link must exist before this
    // object is created.
    if (Manager* m = Manager::instance; m && m->game)
        onRoundOver_ = m->game->RoundOver().Join([this] { SendData(); });
}

void UpdateData::GetData() {
    StartRoutine(GetDataFromServer());
}

void UpdateData::SendData() {
    // Items that never came down are not the player's: sending them would replace theirs.
    if (Manager::isLogedIn && Manager::instance && Manager::instance->itemsLoaded)
        StartRoutine(SendDataToServer());
}

void UpdateData::ReciverRegisterGift() {
    StartRoutine(RegisterGift());
}

void UpdateData::ReciverDailyGift() {
    StartRoutine(DailyGift());
}

Routine UpdateData::GetDataFromServer() {
    // Copied before the wait to recognise the session afterwards. If one player logs out and
    // another logs in meanwhile, isLogedIn is true again but the token differs.
    const std::string session = Manager::userToken.get();
    ServiceCall call =
        Manager::Get("user/get-score?game_id=" + std::to_string(Manager::GameID.get()), true);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        Log::Error("Downloading the items failed: " + Manager::FailureText(answer));
        // A failure from an ended session is only logged; flagging it would mark the current
        // player's items as failed.
        if (Manager::isLogedIn && Manager::userToken.get() == session) {
            if (Manager* m = Manager::instance) m->itemsFailed = true;
            Manager::ActionOnAllDataFailed.Invoke();
        }
        co_return;
    }
    // Items of a session that has ended since (a log-out, another login) are not this
    // player's: written now, they would land in a guest's coins.
    if (!Manager::isLogedIn || Manager::userToken.get() != session) {
        Log::Debug("An item download of an ended session was dropped");
        co_return;
    }
    // Parsed into a local record, so an unreadable answer leaves the Manager's items as they were.
    // The session needs no second check, since nothing waits between the test above and the
    // handover below.
    AllData all;
    std::string error;
    if (!RecordJson::Parse(answer.body, all, error)) {
        Log::Error("The item download cannot be read: " + error);
        if (Manager* m = Manager::instance) m->itemsFailed = true;
        Manager::ActionOnAllDataFailed.Invoke();
        co_return;
    }
    // The record is written out again instead of passing on the raw body, so members the service
    // left out arrive with their default values.
    if (Manager* m = Manager::instance) m->itemData(RecordJson::Write(all.data));
}

Routine UpdateData::SendDataToServer() {
    Manager* m = Manager::instance;
    if (!m) co_return;
    // The items are turned into text before the wait, so changes made while the upload is under
    // way are not part of it. The Manager pointer is not used after the wait either.
    ServiceCall call = Manager::Post("user/update-score",
                                     {{"game_id", std::to_string(Manager::GameID.get())},
                                      {"score", RecordJson::Write(m->allData)}},
                                     true);
    while (!call.Done()) co_await NextFrame{};
    if (Manager::Failed(call.Response()))
        Log::Error("Uploading the items failed: " + Manager::FailureText(call.Response()));
}

// Not a coroutine itself: it hands back the routine Claim created, which StartRoutine then runs.
Routine UpdateData::RegisterGift() {
    return Claim("user/receive-installation-gift", "installation_gift");
}

Routine UpdateData::DailyGift() {
    return Claim("user/receive-daily-gift", "daily_gift");
}

}  // namespace dl
