#include "online/log_in.h"

#include "online/loading_overlay.h"
#include "online/manager.h"
#include "online/record_json.h"
#include "online/session_keys.h"
#include "platform/core/node.h"
#include "platform/services/credential_store.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace dl {

namespace {

bool Holds(const std::string& text, const char* phrase) {
    return text.find(phrase) != std::string::npos;
}

}  // namespace

void LogIn::OnEnable() {
    // On exactly when the credentials are remembered; before the first login has stored that
    // choice, the toggle keeps the state its screen gave it (on, unless switched off).
    KeyValueStore& store = KeyValueStore::Current();
    // The two keys count in opposite ways: Remember is 1 for on, while rememberStage is 0 for on,
    // so on a first start with neither key stored the toggle is on.
    const bool remember = store.HasKey(SessionKeys::Remember)
                              ? store.GetInt(SessionKeys::Remember, 0) == 1
                              : store.GetInt(SessionKeys::rememberStage, 0) == 0;
    if (rememberme) rememberme->SetIsOnWithoutNotify(remember);
    // With remember off both stay empty, which also clears whatever was typed when the form was
    // last open.
    std::string login, password;
    if (remember) {
        login = store.GetString(SessionKeys::User, "");
        password = CredentialStore::Current().Load(SessionKeys::Pass).value_or("");
    }
    if (email_username) email_username->SetTextWithoutNotify(login);
    if (passWord) passWord->SetTextWithoutNotify(password);
}

void LogIn::Login() {
    LoginAs(email_username ? email_username->text() : "", passWord ? passWord->text() : "", "");
}

void LogIn::LoginAs(const std::string& login, const std::string& password,
                    const std::string& then) {
    // Should this fail, the form is ready for another try with the name.
    if (email_username) email_username->SetTextWithoutNotify(login);
    if (Behaviour* runner = Runner()) runner->StartRoutine(LoginAction(login, password, then));
}

Behaviour* LogIn::Runner() {
    return node().activeInHierarchy() ? static_cast<Behaviour*>(this)
                                      : static_cast<Behaviour*>(Manager::instance);
}

bool LogIn::LoginRemembered() {
    KeyValueStore& store = KeyValueStore::Current();
    if (Manager::isLogedIn || store.GetInt(SessionKeys::Remember, 0) != 1 ||
        store.GetInt(SessionKeys::LoggedOut, 0) == 1)
        return false;
    const std::string login = store.GetString(SessionKeys::User, "");
    CredentialStore& kept = CredentialStore::Current();
    if (!kept.KeepsPasswords()) {
        const std::optional<std::string> token = kept.Load(SessionKeys::Token);
        if (!token || token->empty()) return false;
        Behaviour* runner = Runner();
        if (runner) runner->StartRoutine(ResumeAction(login, *token));
        return runner != nullptr;
    }
    const std::optional<std::string> password = kept.Load(SessionKeys::Pass);
    if (login.empty() || !password) return false;
    LoginAs(login, *password, "");
    return true;
}

void LogIn::Fail(const HttpResponse* answer, const std::string& why) {
    Log::Error("Login failed: " + why);
    // No answer at all is a service out of reach, which the player should hear as such.
    const bool unreachable = answer && answer->transportError;
    Manager::Overlay().DoShowNotice(unreachable ? kUnreachableText : kFailText);
}

Routine LogIn::LoginAction(std::string login, std::string password, std::string then) {
    ServiceCall call = Manager::Post("user/login",
                                     {{"login", login},
                                      {"password", password},
                                      {"game_id", std::to_string(Manager::GameID.get())}},
                                     false);
    Manager::Overlay().DoShowLoading(kWaitText);
    while (!call.Done()) co_await NextFrame{};
    Conclude(call.Response(), login, password, then, true);
}

Routine LogIn::ResumeAction(std::string login, std::string token) {
    // The request carries the kept token as its bearer, like every request of a session.
    Manager::userToken = token;
    ServiceCall call =
        Manager::Post("user/session", {{"game_id", std::to_string(Manager::GameID.get())}}, true);
    Manager::Overlay().DoShowLoading(kWaitText);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (!answer.transportError && answer.status == 401) {
        // Expired or revoked: forgotten, and the player logs in again to be remembered.
        Manager::userToken = std::string();
        CredentialStore::Current().Erase(SessionKeys::Token);
        Log::Warning("The kept session has ended");
        Manager::Overlay().DoShowNotice(kSessionEndedText);
        co_return;
    }
    Conclude(answer, login, "", "", false);  // kept as it was
    if (!Manager::isLogedIn) Manager::userToken = std::string();
}

void LogIn::Conclude(const HttpResponse& answer, const std::string& login,
                     const std::string& password, const std::string& then, bool remember) {
    if (Manager::Failed(answer)) {
        Fail(&answer, Manager::FailureText(answer));
        return;
    }
    // An answer that reads as a login record with a token is a login, whatever words the
    // player's own name or address holds; only other answers are searched for the phrases.
    Root record;
    std::string error;
    const bool isRecord = RecordJson::Parse(answer.body, record, error);
    if (!isRecord || record.data.user.token.empty()) {
        if (Holds(answer.body, "failure")) {
            Fail(nullptr, "the service reported a failure");
        } else if (Holds(answer.body, "blank") || Holds(answer.body, "Invalid")) {
            Log::Error(kRejectedText);
            Manager::Overlay().DoShowNotice(kRejectedText);
        } else {
            Fail(nullptr,
                 isRecord ? "the answer carries no token" : "the answer is not a login: " + error);
        }
        return;
    }
    Manager* m = Manager::instance;
    if (!m) return;
    Manager::isLogedIn = true;
    if (!m->userData(answer.body)) {
        Manager::isLogedIn = false;
        Fail(nullptr, "the login answer cannot be read");
        return;
    }
    KeyValueStore::Current().SetInt(SessionKeys::LoggedOut, 0);
    if (remember) Remember(login, password);
    Manager::ActionOnLoginDone.Invoke();
    // The login screen took the overlay down with the login; the news comes after.
    if (!then.empty()) Manager::Overlay().DoShowNotice(then);
}

void LogIn::Remember(const std::string& login, const std::string& password) {
    KeyValueStore& store = KeyValueStore::Current();
    const bool remember = rememberme && rememberme->isOn();
    store.SetInt(SessionKeys::Remember, remember ? 1 : 0);
    store.SetString(SessionKeys::User, remember ? login : "");
    CredentialStore& kept = CredentialStore::Current();
    if (!remember) {
        kept.Erase(SessionKeys::Pass);
        kept.Erase(SessionKeys::Token);
    } else if (kept.KeepsPasswords()) {
        if (!kept.Save(SessionKeys::Pass, password))
            Log::Warning("The password could not be remembered");
    } else {
        kept.Erase(SessionKeys::Pass);
        if (!kept.Save(SessionKeys::Token, Manager::userToken.get()))
            Log::Warning("The session could not be remembered");
    }
    store.Flush();
}

}  // namespace dl
