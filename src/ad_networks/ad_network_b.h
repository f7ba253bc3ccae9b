#pragma once
// Ad network B, the SDK: a listener, start-up with a game identifier and a test-mode flag, one
// ready state per placement, show with a finish result, and a banner. Its ads are the game's
// house ads drawn by the current AdPresenter; every wait runs on the engine clock (AdClock).
//
// The placements are those of the settings: the default one shows interstitials, the rewarded
// one rewarded videos, the banner one the banner. Once started, each placement loads (load
// delay) and tells the listeners OnReady; after each show it loads again. A placement whose
// load fails (injected) reports OnError and stays not ready; one without fill stays not ready.

#include <functional>
#include <string>

#include "ad_networks/ad_settings.h"

namespace dl {

class AdNetworkB {
public:
    enum class ShowResult { Failed, Skipped, Finished };
    enum class BannerPosition { BottomCenter, TopCenter };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnReady(const std::string& placementId) = 0;
        virtual void OnStart(const std::string& placementId) = 0;
        virtual void OnError(const std::string& message) = 0;
        virtual void OnFinish(const std::string& placementId, ShowResult result) = 0;
    };

    // Per show: its result also goes to this callback, after the listeners.
    struct ShowOptions {
        std::function<void(ShowResult)> resultCallback;
    };

    // The settings the SDK follows from now on (the build's defaults until called).
    static void Configure(const AdSettings& settings);
    static const AdSettings& Settings();
    // Forgets everything: not initialised, no listeners, banner gone, default settings.
    static void Shutdown();

    // Starts the SDK; ready after the settings' start-up delay. Only the first call counts (a
    // later one is logged and ignored); an empty game identifier is refused with OnError.
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static bool testMode();
    static const std::string& gameId();

    static bool IsReady();  // the default placement
    static bool IsReady(const std::string& placementId);

    // Shows a placement. One that is not ready, unknown, or fails to show reports OnError and
    // finishes Failed at once; otherwise OnStart now and OnFinish when the player is done.
    static void Show();  // the default placement
    static void Show(const std::string& placementId);
    static void Show(const std::string& placementId, const ShowOptions& options);

    static void SetBannerPosition(BannerPosition position);
    // Shows the banner of a banner placement (loading it first if needed). Before the SDK is
    // initialised it only reports OnError.
    static void ShowBanner(const std::string& placementId);
    static void HideBanner(bool destroy = false);
    static bool IsBannerVisible();

    // Listeners are not owned; remove one before it goes. Adding one twice adds it once.
    static void AddListener(Listener* listener);
    static void RemoveListener(Listener* listener);
};

}  // namespace dl
