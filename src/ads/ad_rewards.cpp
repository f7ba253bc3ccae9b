#include "ads/ad_rewards.h"

#include "platform/services/log.h"

namespace dl {

namespace {

void Run(const std::function<void()>& hook, const char* name) {
    if (hook) {
        hook();
    } else {
        Log::Warning(std::string("Ad reward not paid: no ") + name + " hook is installed");
    }
}

}  // namespace

void AdRewards::BonusCoins() {
    Run(grantBonusCoins, "grantBonusCoins");
}
void AdRewards::Revive() {
    Run(grantRevive, "grantRevive");
}
void AdRewards::ContinueAdvance() {
    Run(continueAdvance, "continueAdvance");
}
int AdRewards::Mode() {
    return currentMode ? currentMode() : 0;
}

}  // namespace dl
