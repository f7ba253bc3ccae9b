/*
 * Turns the form's four inputs into one "user/register" request and, on success, into a login.
 * RegAcc reads the fields and stops at the first problem Check finds; otherwise RegisterNewAccount
 * posts the data and waits frame by frame. Each way it can end shows a notice or leads to
 * Succeeded, which empties the form and passes the new name and password on to LogIn.
 */
#include "online/register.h"

#include "online/loading_overlay.h"
#include "online/log_in.h"
#include "online/manager.h"
#include "online/record_json.h"
#include "platform/services/log.h"
#include "platform/ui/input_field.h"

namespace dl {

namespace {

// An input that was never wired up reads as empty text, so a form without a name or mail field
// ends at kNameEmpty.
std::string TextOf(const InputField* field) {
    return field ? field->text() : std::string();
}

// The service's own rule: ASCII letters and digits, '.', '-' and '_'.
bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Length is counted in bytes, which equals characters for every name that passes, because the loop
// refuses all bytes outside ASCII. "Jé" is 3 bytes and gets past the length test, then fails on
// the first byte of the é.
bool NameAllowed(const std::string& name) {
    if (name.size() < 3 || name.size() > 32) return false;
    for (const char c : name)
        if (!NameCharacter(c)) return false;
    return true;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "pässe"
// takes 6 bytes but counts as 5, so Check finds it too short.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace

std::string Register::Check(const std::string& name, const std::string& mail,
                            const std::string& password, const std::string& confirmation) {
    // The order decides which notice the player sees when several checks fail: a blank name is
    // reported as missing, not as breaking the name rule, and a short password is reported before
    // a mismatch.
    if (name.empty() || mail.empty()) return kNameEmpty;
    if (!NameAllowed(name)) return kNameRule;
    if (mail.find('@') == std::string::npos) return kEmailInvalid;
    if (Characters(password) < 6) return kPasswordShort;
    if (password != confirmation) return kPasswordMismatch;
    return {};
}

void Register::RegAcc() {
    const std::string name = TextOf(userName), mail = TextOf(email), password = TextOf(passWord);
    if (const std::string problem = Check(name, mail, password, TextOf(comfirmPassword));
        !problem.empty()) {
        Log::Debug(problem);
        Manager::Overlay().DoShowNotice(problem);
        return;
    }
    StartRoutine(RegisterNewAccount(name, mail, password));
}

// The texts are taken by value because the coroutine outlives RegAcc: references to its locals
// would dangle after the first wait.
Routine Register::RegisterNewAccount(std::string name, std::string mail, std::string password) {
    ServiceCall call = Manager::Post(
        "user/register", {{"username", name}, {"email", mail}, {"password", password}}, false);
    Manager::Overlay().DoShowLoading(kWaitText);
    while (!call.Done()) co_await NextFrame{};
    const HttpResponse& answer = call.Response();
    if (Manager::Failed(answer)) {
        Log::Error("Registering failed: " + Manager::FailureText(answer));
        // A refusal for a reason the form does not check (the name's letters, the address)
        // comes with the service's own words; say them.
        if (answer.transportError) {
            Manager::Overlay().DoShowNotice(Manager::kUnreachableText);
            co_return;
        }
        const std::string message = RecordJson::Message(answer.body);
        Manager::Overlay().DoShowNotice(message.empty() ? kFailText : message);
        co_return;
    }
    // An answer that passes Manager::Failed can still be a refusal, told apart only by these exact
    // phrases in the body. The account counts as created when neither occurs; if both do, the name
    // is reported.
    if (answer.body.find("This username has already been taken") != std::string::npos) {
        Manager::Overlay().DoShowNotice(kNameTaken);
    } else if (answer.body.find("This email address has already been taken") != std::string::npos) {
        Manager::Overlay().DoShowNotice(kEmailTaken);
    } else {
        Log::Debug("Registered: " + answer.body);
        // RegisterController hides its screen on this event, so it is raised before Succeeded
        // starts the login or shows its notice.
        Manager::ActionOnRegisterSuccesd.Invoke();
        Succeeded(name, mail, password);
    }
}

std::string Register::SuccessText(const std::string& mail) {
    return "Your account is ready. We mailed an activation code to " + mail +
           ": enter it to activate the account.";
}

// The arguments are the coroutine's own copies, so emptying the fields first does not lose the
// name and password the login needs.
void Register::Succeeded(const std::string& name, const std::string& mail,
                         const std::string& password) {
    // The form is done with: nothing of it, the passwords least of all, waits for the next
    // player.
    for (InputField* field : {userName, email, passWord, comfirmPassword})
        if (field) field->SetTextWithoutNotify("");
    if (logIn) {
        logIn->LoginAs(name, password, SuccessText(mail));
    } else {
        Manager::Overlay().DoShowNotice(SuccessText(mail));
    }
}

}  // namespace dl
