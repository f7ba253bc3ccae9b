#pragma once
// The home-screen rate panel: a button to the store page, shown at start and on every return home.

#include <string>

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Button;

class Rating : public ScreenBase {
public:
    Button* rateBtn = nullptr;
    std::string storeUrl;  // the game's store page, a setting of the build

protected:
    void OnStart() override;

private:
    void OnGoHome();

private:
    Subscription onGoHome_;
    Subscription onRate_;
};

}  // namespace dl
