/*
 * Acts as an ad network driven by settings and delays alone. One shared state goes from Off
 * through Starting to Ready; the first Initialize or WhenInitialized starts it, and callers that
 * come before Ready wait in a list that Complete runs through. LoadAd waits for Ready, then for
 * the load delay, and reports the outcome the settings ask for. Shutdown returns everything to the
 * initial state.
 */
#include "ad_networks/ad_network_a.h"

#include <memory>
#include <vector>

#include "ad_networks/ad_clock.h"
#include "platform/core/class_wide.h"
#include "platform/services/log.h"

namespace dl::AdNetworkA {

namespace {

enum class Phase { Off, Starting, Ready };

struct Waiter {
    LifetimeWatch owner;
    std::function<void()> then;
};

struct Sdk {
    AdSettings settings;
    Phase phase = Phase::Off;
    // Stands for the current session: delayed calls that watch it are dropped once Shutdown
    // replaces it.
    std::unique_ptr<Lifetime> lifetime = std::make_unique<Lifetime>();
    std::vector<Waiter> waiting;
};

Sdk& TheSdk() {
    static Sdk sdk;
    return sdk;
}

void Complete() {
    Sdk& sdk = TheSdk();
    sdk.phase = Phase::Ready;
    Log::Debug("Ad network A: initialised");
    std::vector<Waiter> waiting;
    // A callback may add waiters or call Shutdown, which would change the list during the loop, so
    // the loop works on its own copy.
    waiting.swap(sdk.waiting);
    for (Waiter& w : waiting)
        if (!w.owner.expired()) w.then();
}

void Start() {
    Sdk& sdk = TheSdk();
    if (sdk.phase != Phase::Off) return;
    // Without a running scene the phase stays Off, so the waiters remain listed and the next
    // request tries again.
    if (AdClock::After(sdk.lifetime->Watch(), sdk.settings.a.initDelay, Complete))
        sdk.phase = Phase::Starting;
}

}  // namespace

void Configure(const AdSettings& settings) {
    TheSdk().settings = settings;
}

const AdSettings& Settings() {
    return TheSdk().settings;
}

void Shutdown() {
    Sdk& sdk = TheSdk();
    sdk.settings = AdSettings{};
    sdk.phase = Phase::Off;
    sdk.lifetime = std::make_unique<Lifetime>();  // the old one ends: its pending calls are dropped
    sdk.waiting.clear();
}

void Initialize(std::function<void(InitStatus)> onComplete) {
    Sdk& sdk = TheSdk();
    auto call = [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitStatus::Ready);
    };
    if (sdk.phase == Phase::Ready) {
        // Even when ready, the callback comes through the clock and not from inside Initialize;
        // WhenInitialized, in contrast, calls straight away.
        AdClock::After(sdk.lifetime->Watch(), 0, std::move(call));
        return;
    }
    sdk.waiting.push_back({sdk.lifetime->Watch(), std::move(call)});
    Start();
}

// An empty result means the ad loaded. failLoad is checked before fill, so its error wins when
// both apply.
std::string LoadFailure(const AdFormatSettings& format) {
    if (format.failLoad)
        return TheSdk().settings.a.loadError.empty() ? "Internal error"
                                                     : TheSdk().settings.a.loadError;
    if (!format.fill) return kNoFillMessage;
    return {};
}

bool IsInitialized() {
    return TheSdk().phase == Phase::Ready;
}

void WhenInitialized(LifetimeWatch owner, std::function<void()> then) {
    Sdk& sdk = TheSdk();
    if (sdk.phase == Phase::Ready) {
        then();
        return;
    }
    sdk.waiting.push_back({std::move(owner), std::move(then)});
    Start();
}

// The format is a pointer to member, looked up when the load delay ends, so the settings of that
// moment decide. With an initDelay of 1 and a loadDelay of 2, a first load answers after about 3
// seconds.
void LoadAd(LifetimeWatch owner, AdFormatSettings AdNetworkSettings::*format,
            std::function<void(const std::string& failure)> done) {
    WhenInitialized(owner, [owner, format, done = std::move(done)] {
        if (owner.expired()) return;
        AdClock::After(owner, Settings().a.loadDelay,
                       [format, done] { done(LoadFailure(Settings().a.*format)); });
    });
}

// A torn-down scene leaves no network state (settings, sessions, the presenter) to the next.
ClassWideReset shutdownOnReset{[] { Shutdown(); }};

}  // namespace dl::AdNetworkA
