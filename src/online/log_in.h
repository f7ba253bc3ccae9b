#pragma once
// The login form: the name or e-mail, the password and the remember toggle; Login sends them.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/services/http_client.h"

namespace dl {

class InputField;
class Toggle;

class LogIn : public Behaviour {
public:
    static constexpr const char* kWaitText = "Logging in, please wait...";
    static constexpr const char* kFailText = "Logging in did not work. Please try again.";
    static constexpr const char* kUnreachableText =
        "The game's service cannot be reached. Check your connection and try again; until then "
        "you play as a guest.";
    static constexpr const char* kRejectedText =
        "The name or the password is not right. Please check them and try again.";
    static constexpr const char* kSessionEndedText = "Your session has ended. Please log in again.";

    InputField* email_username = nullptr;
    InputField* passWord = nullptr;
    Toggle* rememberme = nullptr;

    void Login();
    // Logs in with these credentials instead of the typed ones (right after a registration);
    // once logged in, `then` is shown as a notice when it is not empty.
    void LoginAs(const std::string& login, const std::string& password, const std::string& then);
    // A player who asked to be remembered is logged in with what was kept (the name and the
    // password, or where no password is kept the session token), as the launch does; false
    // (and nothing sent) when nothing is kept.
    bool LoginRemembered();

protected:
    // Each time the form is shown: the remembered name and password, or empty fields.
    void OnEnable() override;

private:
    // The form runs its own request while it is up; hidden (a launch's remembered login), the
    // session holder, always there, runs it instead.
    Behaviour* Runner();
    Routine LoginAction(std::string login, std::string password, std::string then);
    // The login again by a kept session token; a token the service no longer knows is forgotten.
    Routine ResumeAction(std::string login, std::string token);
    // Takes a login answer: the player is logged in (and, with `remember`, what the toggle
    // asks is kept for the next launch), or told why not.
    void Conclude(const HttpResponse& answer, const std::string& login, const std::string& password,
                  const std::string& then, bool remember);
    // Says why the login did not happen, in a notice the player closes.
    void Fail(const HttpResponse* answer, const std::string& why);
    // Keeps what the next launch logs in with, as the toggle says: the password where the
    // credential store keeps passwords, else the session token.
    void Remember(const std::string& login, const std::string& password);
};

}  // namespace dl
