/*
 * Turns the service's answers into session state and builds the requests that fetch them. The
 * three setters parse into a local record first and touch members only once that succeeds. A login
 * answer has to be taken before the item answer, because taking it clears itemsLoaded again. It
 * also stores the token that Get and Post read when a bearer is asked for. LogOut and Overlay also
 * work with no instance: one skips the item flags, the other hands out a silent overlay.
 */
#include "online/manager.h"

#include <charconv>

#include "online/game_link.h"
#include "online/loading_overlay.h"
#include "online/record_json.h"
#include "online/session_keys.h"
#include "platform/services/credential_store.h"
#include "platform/services/key_value_store.h"
#include "platform/services/local_calendar.h"
#include "platform/services/log.h"

namespace dl {

namespace {

// The whole text must be one integer that fits 32 bits: "120" gives 120, while "", "12a", "+5" and
// "3000000000" give 0.
int32_t ParseScore(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return 0;  // missing or not a decimal integer
    return value;
}

// Lets callers of Overlay() do without a null check while nothing is wired.
class NoOverlay : public LoadingOverlay {
public:
    void DoShowLoading(const std::string&) override {}
    void DoShowNotice(const std::string&) override {}
    void DoHide() override {}
    bool shown() const override { return false; }
};

// Reads the token when the request is built, so ResumeAction has to set userToken before it posts.
std::string BearerValue() {
    return "Bearer " + Manager::userToken.get();
}

}  // namespace

bool Manager::userData(const std::string& text) {
    Root parsed;
    std::string error;
    if (!RecordJson::Parse(text, parsed, error)) {
        Log::Error("The login answer cannot be read: " + error);
        return false;
    }
    userData_ = text;
    sesionData = std::move(parsed);
    itemsLoaded = false;  // a new session: its items are still to come
    itemsFailed = false;
    // Bound after the move, since parsed no longer holds the record by now.
    const User& user = sesionData.data.user;
    userToken = user.token;
    userName = user.username;
    installReward = user.installation_gift;
    dailyReward = user.daily_gift;
    if (game) game->SetBestScore(ParseScore(user.today_highest_score.score));
    return true;
}

bool Manager::itemData(const std::string& text) {
    UserItemData parsed;
    std::string error;
    if (!RecordJson::Parse(text, parsed, error)) {
        Log::Error("The item record cannot be read: " + error);
        return false;
    }
    itemData_ = text;
    allData = parsed;
    // Set, like the coins, before the event, so that its listeners find the new stock in place.
    itemsLoaded = true;
    if (game) game->SetCoins(allData.coin);
    ActionOnAllDataLoaded.Invoke();
    return true;
}

bool Manager::leaderboarData(const std::string& text) {
    LeaderBoardRoot parsed;
    std::string error;
    if (!RecordJson::Parse(text, parsed, error)) {
        Log::Error("The leaderboard cannot be read: " + error);
        return false;
    }
    leaderboarData_ = text;
    boardRoot = std::move(parsed);
    return true;
}

void Manager::OnLogOut() {
    isLogedIn = false;
}

void Manager::LogOut() {
    OnLogOut();
    if (instance) instance->itemsLoaded = instance->itemsFailed = false;
    userName = std::string();
    userToken = std::string();
    // While this is 1, LoginRemembered sends nothing; the next successful login puts it back to 0.
    KeyValueStore::Current().SetInt(SessionKeys::LoggedOut, 1);
    // A kept token (the browser build's remembered login) goes with the session it opens.
    if (CredentialStore& kept = CredentialStore::Current(); !kept.KeepsPasswords())
        kept.Erase(SessionKeys::Token);
    // Raised last, so listeners already find the name and the token empty.
    ActionOnLogOut.Invoke();
}

ServiceCall Manager::Get(const std::string& path, bool bearer) {
    ServiceCall call;
    Log::Debug("GET " + path);
    HttpClient::Current().Get(serverURL.get() + path, bearer ? "authorization" : "",
                              bearer ? BearerValue() : "", call.Receiver());
    return call;
}

// Only the path is logged, because the fields of a login hold the password.
ServiceCall Manager::Post(const std::string& path, const HttpFormFields& fields, bool bearer) {
    ServiceCall call;
    Log::Debug("POST " + path);
    HttpClient::Current().PostForm(serverURL.get() + path, fields, bearer ? "authorization" : "",
                                   bearer ? BearerValue() : "", call.Receiver());
    return call;
}

// A status of 0 or below fails too, even with no transport error; 399 still passes.
bool Manager::Failed(const HttpResponse& response) {
    return response.transportError || response.status >= 400 || response.status <= 0;
}

std::string Manager::FailureText(const HttpResponse& response) {
    if (response.transportError) return response.error.empty() ? "no answer" : response.error;
    const std::string message = RecordJson::Message(response.body);
    if (!message.empty()) return message;
    return "status " + std::to_string(response.status);
}

// The instance is looked up on each call, so an overlay wired later is picked up.
LoadingOverlay& Manager::Overlay() {
    static NoOverlay none;
    return instance && instance->loading ? *instance->loading : none;
}

std::string Manager::Today() {
    const LocalDateTime now = LocalCalendar::Now();
    return LocalCalendar::FormatDate(now.year, now.month, now.day);
}

}  // namespace dl
