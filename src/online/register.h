#pragma once
// The registration form: checks the fields, then asks the service for the account.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace dl {

class InputField;

class Register : public Behaviour {
public:
    static constexpr const char* kNameEmpty = "User name can't not be null";
    static constexpr const char* kEmailInvalid = "Email is invalid format";
    static constexpr const char* kPasswordShort = "Password must atleast 6 character";
    static constexpr const char* kPasswordMismatch = "Password must does not match";
    static constexpr const char* kWaitText = "Registering, Please Wait!!!";
    static constexpr const char* kNameTaken = "Register fail, This username has already been taken";
    static constexpr const char* kEmailTaken = "This email address has already been taken";
    static constexpr const char* kSuccess = "Register Success, Login and Play To Win Reward";
    static constexpr const char* kFailText = "Register fail, Please try again later";

    InputField* userName = nullptr;
    InputField* email = nullptr;
    InputField* passWord = nullptr;
    InputField* comfirmPassword = nullptr;

    void RegAcc();

    // The notice of the first check the fields fail, or empty when all pass.
    static std::string Check(const std::string& name, const std::string& mail,
                             const std::string& password, const std::string& confirmation);

private:
    Routine RegisterNewAccount(std::string name, std::string mail, std::string password);
};

}  // namespace dl
