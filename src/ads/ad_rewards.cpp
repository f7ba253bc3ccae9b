/*
 * Hands each reward to whatever AdGrants is wired at the time of the call. Wired does the lookup
 * and logs a warning when there is none, so the pay-out methods simply skip the call.
 */
#include "ads/ad_rewards.h"

#include <string>

#include "platform/services/log.h"

namespace dl {

namespace {

AdGrants* Wired(const char* grant) {
    AdGrants* g = AdRewards::grants;
    if (!g) Log::Warning(std::string("Ad reward not paid: nothing wired for ") + grant);
    return g;
}

}  // namespace

void AdRewards::BonusCoins() {
    if (AdGrants* g = Wired("BonusCoins")) g->BonusCoins();
}
void AdRewards::Revive() {
    if (AdGrants* g = Wired("Revive")) g->Revive();
}
void AdRewards::ContinueAdvance() {
    if (AdGrants* g = Wired("ContinueAdvance")) g->ContinueAdvance();
}
int AdRewards::Mode() {
    AdGrants* g = grants;
    return g ? g->Mode() : 0;
}

}  // namespace dl
