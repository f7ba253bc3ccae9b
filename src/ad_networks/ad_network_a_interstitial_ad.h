#pragma once
// Ad network A's interstitial: load it, ask whether it is loaded, show it once; its events say
// what happened. An object is used up by one show; load a new object for the next one.

#include <memory>
#include <string>

#include "ad_networks/ad_network_a.h"
#include "platform/core/event.h"

namespace dl::AdNetworkA {

class InterstitialAd {
    struct State;
    std::shared_ptr<State> state_;  // kept alive while its own events run, so a handler may
                                    // release this object (and load the next) safely

public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();  // no event is raised after this
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // The result comes after the settings' load delay (after the SDK's start-up, if it has not
    // started yet). A load while one is under way, or while the ad is shown, does nothing.
    void Load(const AdRequest& request = {});
    bool IsLoaded() const;
    // Shows a loaded ad; an ad that is not loaded is not shown (nothing is raised). While
    // another ad is open (or nothing can draw it) it is not shown and stays loaded; an injected
    // show failure uses the ad up. Neither raises an event.
    void Show();
    const std::string& adUnitId() const;

    Event<>& loaded;
    Event<const std::string&>& failedToLoad;  // the network's message
    Event<>& opening;
    Event<>& closed;
    Event<>& leavingApplication;  // the player tapped the ad's call to action
};

}  // namespace dl::AdNetworkA
