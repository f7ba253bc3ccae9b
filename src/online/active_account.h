#pragma once
// The activation form: sends the code the service mailed, bearing the token.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace dl {

class Button;
class InputField;
class UIAnimation;

class ActiveAccount : public Behaviour {
public:
    static constexpr const char* kWaitText = "Activating, Please wait . . .";
    static constexpr const char* kFailText = "Faild, Try again!!!";
    static constexpr const char* kBlankText = "Code cannot be blank!";
    static constexpr const char* kInvalidText = "Invalidate code!";
    static constexpr const char* kSuccessText = "Successfull, play now and win reward";

    InputField* code = nullptr;
    Button* activeBtn = nullptr;  // sends the code

    void Active();

protected:
    void OnCreate() override;

private:
    Routine ActiveAcc(std::string typed);
    Subscription onActive_;
};

}  // namespace dl
