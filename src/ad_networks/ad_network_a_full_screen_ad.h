#pragma once
// The one state machine of network A's full-screen ads (the interstitial and the rewarded
// video): New, then Loading, then Loaded or Failed; a show makes it Showing and, once closed or
// failed, Used. The ads add only their own events and the way their presenter shows them.

#include <functional>
#include <memory>
#include <string>

#include "ad_networks/ad_network_a.h"
#include "ad_networks/ad_presenter.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

namespace dl::AdNetworkA {

class FullScreenAd {
public:
    enum class Phase { New, Loading, Loaded, Failed, Showing, Used };
    // Why a show did not happen.
    enum class Refusal { NotLoaded, CannotShowNow, ShowFailed };

    // Kept in a shared pointer by its ad object, so that a handler may release the object (and
    // load the next one) while the object's own event runs.
    struct State {
        virtual ~State() = default;
        std::string adUnitId;
        Phase phase = Phase::New;
        Lifetime lifetime;  // ends with the ad object
        Event<> loaded;
        Event<const std::string&> failedToLoad;  // the network's message
        Event<> opening;
        Event<> closed;
    };

    // The state if its ad object still exists.
    template <typename S>
    static std::shared_ptr<S> Live(const std::weak_ptr<S>& weak) {
        std::shared_ptr<S> s = weak.lock();
        return s && s->lifetime.Alive() ? s : nullptr;
    }

    // A load while one is under way, or while the ad is shown, does nothing.
    static void Load(const std::shared_ptr<State>& state,
                     AdFormatSettings AdNetworkSettings::*format);
    // The presenter to show a loaded ad on, with the ad now Showing; null after telling refuse
    // why it is not shown (an injected show failure uses the ad up).
    static AdPresenter* BeginShow(State& state, AdFormatSettings AdNetworkSettings::*format,
                                  const std::function<void(Refusal)>& refuse);
    // The presenter closed the ad: it is used up.
    static void EndShow(State& state) { state.phase = Phase::Used; }
};

}  // namespace dl::AdNetworkA
