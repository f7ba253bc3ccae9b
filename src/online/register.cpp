/*
 * Checks the four typed fields, posts them to the service as a new account, and shows the outcome
 * as a notice. RegAcc reads the form once and starts the request only when Check finds no problem.
 * The routine then waits frame by frame and sorts the answer into failure, name or address already
 * taken, or success, which also raises an event.
 */
#include "online/register.h"

#include "online/loading_overlay.h"
#include "online/manager.h"
#include "online/record_json.h"
#include "platform/services/log.h"
#include "platform/ui/input_field.h"

namespace dl {

namespace {

std::string TextOf(const InputField* field) {
    return field ? field->text() : std::string();
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. An "é" is C3
// A9: C3 counts, A9 masks to 80 and does not, so the result is 1 where size() gives 2.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace

std::string Register::Check(const std::string& name, const std::string& mail,
                            const std::string& password, const std::string& confirmation) {
    if (name.empty() || mail.empty()) return kNameEmpty;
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

// The texts are taken by value because the routine outlives RegAcc's locals; references would
// dangle across the waits.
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
        const std::string message = answer.transportError ? "" : RecordJson::Message(answer.body);
        Manager::Overlay().DoShowNotice(message.empty() ? kFailText : message);
        co_return;
    }
    // Such refusals can arrive in an answer that Failed lets through, so the body's wording
    // decides before success is announced.
    if (answer.body.find("This username has already been taken") != std::string::npos) {
        Manager::Overlay().DoShowNotice(kNameTaken);
    } else if (answer.body.find("This email address has already been taken") != std::string::npos) {
        Manager::Overlay().DoShowNotice(kEmailTaken);
    } else {
        Log::Debug("Registered: " + answer.body);
        Manager::Overlay().DoShowNotice(kSuccess);
        Manager::ActionOnRegisterSuccesd.Invoke();
    }
}

}  // namespace dl
