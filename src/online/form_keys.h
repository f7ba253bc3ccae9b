#pragma once
// The keyboard on one form panel: Tab and Shift+Tab move between its fields, Enter confirms,
// Escape closes. Only the topmost shown form answers, and none while the overlay is up.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/input.h"

namespace dl {

class Button;
class InputField;

// Sits on the panel's root, beside its UIAnimation; the panel counts as shown while its content
// is active. Confirm and close press the form's own buttons.
class FormKeys : public Behaviour {
public:
    std::vector<InputField*> fields;  // in Tab order
    Button* confirm = nullptr;
    Button* close = nullptr;
    std::function<Button*()> confirmFor;  // when the confirm button depends on the form's step

    bool Shown() const;

protected:
    void OnCreate() override;

private:
    void OnKey(Key key);
    bool Topmost() const;
    void MoveFocus(int step);
    Subscription onKey_;
};

}  // namespace dl
