#pragma once
// The registration form: checks the fields, then asks the service for the account.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace dl {

class InputField;
class LogIn;

class Register : public Behaviour {
public:
    static constexpr const char* kNameEmpty = "Please enter a user name and an e-mail address.";
    static constexpr const char* kNameRule =
        "A user name has 3 to 32 characters: the letters A to Z without accents, digits, dots, "
        "dashes and underscores.";
    static constexpr const char* kEmailInvalid = "That e-mail address is not valid.";
    static constexpr const char* kPasswordShort = "The password needs at least 6 characters.";
    static constexpr const char* kPasswordMismatch = "The two passwords are not the same.";
    static constexpr const char* kWaitText = "Creating your account, please wait...";
    static constexpr const char* kNameTaken =
        "This user name is taken already. Please choose another one.";
    static constexpr const char* kEmailTaken =
        "An account with this e-mail address exists already.";
    static constexpr const char* kFailText = "The account could not be created. Please try later.";
    // Shown once the new account is logged in, with the address the code went to.
    static std::string SuccessText(const std::string& mail);

    InputField* userName = nullptr;
    InputField* email = nullptr;
    InputField* passWord = nullptr;
    InputField* comfirmPassword = nullptr;
    LogIn* logIn = nullptr;  // logs the new account in, so the activation comes next

    void RegAcc();

    // The notice of the first check the fields fail, or empty when all pass. The user name is
    // held to what the service takes, so a refusal is known before anything is sent.
    static std::string Check(const std::string& name, const std::string& mail,
                             const std::string& password, const std::string& confirmation);

private:
    Routine RegisterNewAccount(std::string name, std::string mail, std::string password);
    void Succeeded(const std::string& name, const std::string& mail, const std::string& password);
};

}  // namespace dl
