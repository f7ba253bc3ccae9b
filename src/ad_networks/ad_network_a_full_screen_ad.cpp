/*
 * Moves the shared state of a full-screen ad through loading and up to the start of a show; the
 * caller then draws the ad on the returned presenter and calls EndShow when it closes.
 */
#include "ad_networks/ad_network_a_full_screen_ad.h"

namespace dl::AdNetworkA {

void FullScreenAd::Load(const std::shared_ptr<State>& state,
                        AdFormatSettings AdNetworkSettings::*format) {
    // Loaded, Failed and Used pass this check, so a new load may start from them; a Loaded ad then
    // goes back to Loading.
    if (state->phase == Phase::Loading || state->phase == Phase::Showing) return;
    state->phase = Phase::Loading;
    std::weak_ptr<State> weak = state;
    LoadAd(state->lifetime.Watch(), format, [weak](const std::string& failure) {
        std::shared_ptr<State> s = Live(weak);
        if (!s) return;
        if (failure.empty()) {
            s->phase = Phase::Loaded;
            s->loaded.Invoke();
        } else {
            s->phase = Phase::Failed;
            s->failedToLoad.Invoke(failure);
        }
    });
}

AdPresenter* FullScreenAd::BeginShow(State& state, AdFormatSettings AdNetworkSettings::*format,
                                     const std::function<void(Refusal)>& refuse) {
    if (state.phase != Phase::Loaded) {
        refuse(Refusal::NotLoaded);
        return nullptr;
    }
    AdPresenter* presenter = AdPresenter::Current();
    if (!presenter || presenter->IsShowingFullScreen()) {
        // Nothing to draw it with now: it stays loaded for a later show.
        refuse(Refusal::CannotShowNow);
        return nullptr;
    }
    // Tested last, so an injected failure uses up only an ad that could otherwise have been shown.
    if ((Settings().a.*format).failShow) {
        state.phase = Phase::Used;
        refuse(Refusal::ShowFailed);
        return nullptr;
    }
    // Set before the caller draws, so that a second show is refused as NotLoaded.
    state.phase = Phase::Showing;
    return presenter;
}

}  // namespace dl::AdNetworkA
