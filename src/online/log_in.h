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

    InputField* email_username = nullptr;
    InputField* passWord = nullptr;
    Toggle* rememberme = nullptr;

    void Login();
    // Logs in with these credentials instead of the typed ones (right after a registration);
    // once logged in, `then` is shown as a notice when it is not empty.
    void LoginAs(const std::string& login, const std::string& password, const std::string& then);
    // A player who asked to be remembered is logged in with what was kept, as the launch does;
    // false (and nothing sent) when nothing is kept.
    bool LoginRemembered();

protected:
    // Each time the form is shown: the remembered name and password, or empty fields.
    void OnEnable() override;

private:
    Routine LoginAction(std::string login, std::string password, std::string then);
    // Says why the login did not happen, in a notice the player closes.
    void Fail(const HttpResponse* answer, const std::string& why);
    void Remember(const std::string& login, const std::string& password);
};

}  // namespace dl
