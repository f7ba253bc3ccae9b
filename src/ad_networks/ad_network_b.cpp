/*
 * Keeps the whole network in one Sdk object: settings, start-up state, placements, listeners and
 * banner. Initialize schedules Complete, which builds the placements from the settings and starts
 * a load for each; a result makes a placement Ready, Empty or Failed. Show takes a Ready placement
 * to Showing and, when the presenter reports the end, loads it again before the result goes out.
 * The banner has a wanted flag besides its placement's phase, so a request made during a load is
 * met when the ad arrives. Delayed calls watch the Sdk's lifetime, which Shutdown replaces.
 */
#include "ad_networks/ad_network_b.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "ad_networks/ad_clock.h"
#include "ad_networks/ad_presenter.h"
#include "platform/core/class_wide.h"
#include "platform/core/lifetime.h"
#include "platform/services/log.h"

namespace dl {

namespace {

enum class Format { Interstitial, Rewarded, Banner };
// Empty: the last load found no ad (no fill); Failed: the last load failed. Neither retries.
enum class Phase { Idle, Loading, Ready, Showing, Empty, Failed };

struct Placement {
    Format format = Format::Interstitial;
    Phase phase = Phase::Idle;
    int loadSerial = 0;  // a newer load (or a destroy) makes an older result stale
};

struct Sdk {
    AdSettings settings;
    enum class State { Off, Starting, Ready } state = State::Off;
    std::string gameId;
    bool testMode = false;
    // Replacing this object ends the session: delayed calls and open shows hold a watch on it.
    std::unique_ptr<Lifetime> lifetime = std::make_unique<Lifetime>();
    std::map<std::string, Placement> placements;
    std::vector<AdNetworkB::Listener*> listeners;
    AdNetworkB::BannerPosition bannerPosition = AdNetworkB::BannerPosition::BottomCenter;
    std::string bannerPlacement;
    // What the game asked for, while bannerShown records that PresentBanner has run since the last
    // hide; the two differ while the ad is still loading.
    bool bannerWanted = false;
    bool bannerShown = false;
};

// Built on first use; Shutdown assigns into the same object, so references to it stay valid across
// a reset.
Sdk& TheSdk() {
    static Sdk sdk;
    return sdk;
}

// Calls every listener that is still registered when its turn comes.
template <typename F>
void Notify(F&& call) {
    // Walks a copy, because a listener may add or remove listeners while it is called; one added
    // during this round is first called in the next.
    const std::vector<AdNetworkB::Listener*> snapshot = TheSdk().listeners;
    for (AdNetworkB::Listener* l : snapshot) {
        const auto& now = TheSdk().listeners;
        if (std::find(now.begin(), now.end(), l) != now.end()) call(*l);
    }
}

void Error(const std::string& message) {
    Log::Debug("Ad network B: " + message);
    Notify([&](AdNetworkB::Listener& l) { l.OnError(message); });
}

const AdFormatSettings& FormatSettings(Format f) {
    const AdNetworkSettings& b = TheSdk().settings.b;
    return f == Format::Banner ? b.banner : f == Format::Rewarded ? b.rewarded : b.interstitial;
}

Placement* Find(const std::string& id) {
    auto it = TheSdk().placements.find(id);
    return it == TheSdk().placements.end() ? nullptr : &it->second;
}

std::string BannerKey(const std::string& id) {
    return "B/" + id;
}

void PresentBanner() {
    Sdk& sdk = TheSdk();
    sdk.bannerShown = true;
    if (AdPresenter* p = AdPresenter::Current())
        p->ShowBanner(BannerKey(sdk.bannerPlacement), {"B", sdk.bannerPlacement, sdk.testMode},
                      sdk.bannerPosition == AdNetworkB::BannerPosition::TopCenter
                          ? AdBannerPosition::Top
                          : AdBannerPosition::Bottom);
}

void Load(const std::string& id) {
    Placement* p = Find(id);
    if (!p) return;
    p->phase = Phase::Loading;
    const int serial = ++p->loadSerial;
    AdClock::After(TheSdk().lifetime->Watch(), TheSdk().settings.b.loadDelay, [id, serial] {
        Placement* p = Find(id);
        // Drops a stale result. Say load 1 is pending when HideBanner(true) sets the phase to Idle
        // and the serial to 2, and a new ShowBanner starts load 3: result 1 then finds the phase
        // Loading but 3 instead of 1, and leaves the newer load alone.
        if (!p || p->phase != Phase::Loading || p->loadSerial != serial) return;
        // Read when the result is due, not when the load starts, so settings changed during the
        // delay decide this load.
        const AdFormatSettings& format = FormatSettings(p->format);
        // A failure wins over a lack of fill: with both set, the placement ends Failed and OnError
        // is raised, whereas no fill alone is only logged.
        if (format.failLoad) {
            p->phase = Phase::Failed;
            Error(TheSdk().settings.b.loadError);
            return;
        }
        if (!format.fill) {
            p->phase = Phase::Empty;
            Log::Debug("Ad network B: no ad for placement " + id);
            return;
        }
        // Set before the listeners are told, so one of them may call Show from OnReady.
        p->phase = Phase::Ready;
        Log::Debug("Ad network B: placement " + id + " is ready");
        Notify([&](AdNetworkB::Listener& l) { l.OnReady(id); });
        Sdk& sdk = TheSdk();
        // Answers a ShowBanner made while this load was running. If the banner was hidden or
        // another placement asked for meanwhile, this one stays ready but is not drawn.
        if (p->format == Format::Banner && sdk.bannerWanted && sdk.bannerPlacement == id)
            PresentBanner();
    });
}

void Complete() {
    Sdk& sdk = TheSdk();
    sdk.state = Sdk::State::Ready;
    Log::Debug("Ad network B: initialised for game " + sdk.gameId +
               (sdk.testMode ? " in test mode" : ""));
    sdk.placements.clear();
    // emplace keeps the first entry for a key, so if the default and rewarded identifiers were
    // equal, that placement would be an interstitial.
    sdk.placements.emplace(sdk.settings.defaultPlacementId, Placement{Format::Interstitial});
    sdk.placements.emplace(sdk.settings.rewardedPlacementId, Placement{Format::Rewarded});
    sdk.placements.emplace(sdk.settings.bannerPlacementId, Placement{Format::Banner});
    std::vector<std::string> ids;
    for (const auto& [id, p] : sdk.placements) ids.push_back(id);
    for (const std::string& id : ids) Load(id);
}

// The result of one show: the listeners hear it first, then the show's own callback.
void Finish(const std::string& id, AdNetworkB::ShowResult result,
            const AdNetworkB::ShowOptions& options) {
    Notify([&](AdNetworkB::Listener& l) { l.OnFinish(id, result); });
    if (options.resultCallback) options.resultCallback(result);
}

}  // namespace

void AdNetworkB::Configure(const AdSettings& settings) {
    TheSdk().settings = settings;
}

const AdSettings& AdNetworkB::Settings() {
    return TheSdk().settings;
}

void AdNetworkB::Shutdown() {
    Sdk& sdk = TheSdk();
    sdk = Sdk{};  // a fresh lifetime: calls still pending for the old one are dropped
}

void AdNetworkB::Initialize(const std::string& gameId, bool testMode) {
    Sdk& sdk = TheSdk();
    if (sdk.state != Sdk::State::Off) {
        Log::Debug("Ad network B: already started for game " + sdk.gameId + "; Initialize(" +
                   gameId + ") ignored");
        return;
    }
    if (gameId.empty()) {
        Error("Initialize needs a game identifier");
        return;
    }
    sdk.gameId = gameId;
    sdk.testMode = testMode;
    // When After returns false the state stays Off, so a later Initialize can try again.
    if (AdClock::After(sdk.lifetime->Watch(), sdk.settings.b.initDelay, Complete))
        sdk.state = Sdk::State::Starting;
}

bool AdNetworkB::IsInitialized() {
    return TheSdk().state == Sdk::State::Ready;
}
bool AdNetworkB::testMode() {
    return TheSdk().testMode;
}
const std::string& AdNetworkB::gameId() {
    return TheSdk().gameId;
}

bool AdNetworkB::IsReady() {
    return IsReady(TheSdk().settings.defaultPlacementId);
}

bool AdNetworkB::IsReady(const std::string& placementId) {
    const Placement* p = IsInitialized() ? Find(placementId) : nullptr;
    // A banner placement is not reported as ready here even with its ad loaded, in line with Show,
    // which refuses banner placements.
    return p && p->format != Format::Banner && p->phase == Phase::Ready;
}

void AdNetworkB::Show() {
    Show(TheSdk().settings.defaultPlacementId, ShowOptions{});
}

void AdNetworkB::Show(const std::string& placementId) {
    Show(placementId, ShowOptions{});
}

void AdNetworkB::Show(const std::string& placementId, const ShowOptions& options) {
    Sdk& sdk = TheSdk();
    // Each refusal goes out in two steps: OnError with the text, then a Failed result through
    // OnFinish and the show's own callback.
    auto fail = [&](const std::string& message) {
        Error(message);
        Finish(placementId, ShowResult::Failed, options);
    };
    if (!IsInitialized()) return fail("not initialised; placement " + placementId + " not shown");
    Placement* p = Find(placementId);
    if (!p || p->format == Format::Banner)
        return fail("placement " + placementId + " cannot show a full-screen ad");
    if (p->phase != Phase::Ready) return fail("placement " + placementId + " is not ready");
    AdPresenter* presenter = AdPresenter::Current();
    if (!presenter || presenter->IsShowingFullScreen())
        return fail("placement " + placementId + " could not be shown now");
    if (FormatSettings(p->format).failShow) {
        // Comes before the failure is reported, so the spent ad no longer counts as Ready when the
        // listeners hear of it.
        Load(placementId);  // the ad is spent; the placement fetches another
        return fail("placement " + placementId + " failed while showing");
    }

    p->phase = Phase::Showing;
    const LifetimeWatch session = sdk.lifetime->Watch();
    // Captures copies, because the presenter may call it after Show has returned and its arguments
    // are gone.
    auto end = [placementId, options, session](ShowResult result) {
        // After a Shutdown the show ends silently, with neither a new load nor a result.
        if (session.expired()) return;
        // The next load starts before the result goes out, so a listener need not ask for one.
        if (Placement* shown = Find(placementId); shown && shown->phase == Phase::Showing)
            Load(placementId);
        Finish(placementId, result, options);
    };
    const AdInfo info{"B", placementId, sdk.testMode};
    if (p->format == Format::Rewarded) {
        presenter->ShowRewardedVideo(
            info, sdk.settings.rewardedVideoSeconds, [end](AdPresenter::VideoEnd e) {
                end(e == AdPresenter::VideoEnd::Finished ? ShowResult::Finished
                                                         : ShowResult::Skipped);
            });
    } else {
        // An interstitial has no skipped outcome: its closing counts as Finished.
        presenter->ShowInterstitial(info, {}, [end] { end(ShowResult::Finished); });
    }
    Notify([&](Listener& l) { l.OnStart(placementId); });
}

// Only stores the value; a banner already drawn takes it up at the next PresentBanner, for example
// after another ShowBanner for the same ready placement.
void AdNetworkB::SetBannerPosition(BannerPosition position) {
    TheSdk().bannerPosition = position;
}

void AdNetworkB::ShowBanner(const std::string& placementId) {
    Sdk& sdk = TheSdk();
    if (!IsInitialized()) return Error("not initialised; banner " + placementId + " not shown");
    Placement* p = Find(placementId);
    if (!p || p->format != Format::Banner)
        return Error("placement " + placementId + " is not a banner placement");
    // HideBanner builds its key from bannerPlacement and clears bannerWanted, so it has to run
    // before both are set for the new placement.
    if (sdk.bannerShown && sdk.bannerPlacement != placementId) HideBanner();
    sdk.bannerPlacement = placementId;
    sdk.bannerWanted = true;
    switch (p->phase) {
        case Phase::Ready:
            PresentBanner();
            break;
        case Phase::Idle:
            Load(placementId);
            break;
        case Phase::Loading:
            break;  // shown when it arrives
        // Nothing is retried here: ShowBanner loads again only once HideBanner(true) has put the
        // placement back to Idle.
        case Phase::Empty:
        case Phase::Failed:
            Error("banner " + placementId + " has no ad to show");
            break;
        case Phase::Showing:
            break;
    }
}

void AdNetworkB::HideBanner(bool destroy) {
    Sdk& sdk = TheSdk();
    // Cleared even when nothing is drawn, so a banner that is still loading does not appear when
    // its ad arrives.
    sdk.bannerWanted = false;
    if (sdk.bannerShown) {
        sdk.bannerShown = false;
        if (AdPresenter* p = AdPresenter::Current()) p->HideBanner(BannerKey(sdk.bannerPlacement));
    }
    if (destroy)
        if (Placement* p = Find(sdk.bannerPlacement)) {
            p->phase = Phase::Idle;
            ++p->loadSerial;
        }
}

bool AdNetworkB::IsBannerVisible() {
    return TheSdk().bannerShown;
}

void AdNetworkB::AddListener(Listener* listener) {
    auto& ls = TheSdk().listeners;
    // Null is left out here, which lets Notify dereference each entry without a check.
    if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void AdNetworkB::RemoveListener(Listener* listener) {
    std::erase(TheSdk().listeners, listener);
}

// A torn-down scene leaves no network state (settings, sessions, the presenter) to the next.
ClassWideReset shutdownOnReset{[] { AdNetworkB::Shutdown(); }};

}  // namespace dl
