/*
 * Keeps a banner's load phase and its hidden flag apart, so Show and Hide may be called before,
 * during or after a load. Load hands a callback to LoadAd; the result sets the new phase, presents
 * the banner unless it is hidden, and then raises an event. Callbacks lock the shared state while
 * they run, so a handler may release the banner. Destroyed is final: Load, Show and Hide do
 * nothing after it.
 */
#include "ad_networks/ad_network_a_banner_ad.h"

#include "ad_networks/ad_presenter.h"

namespace dl::AdNetworkA {

struct BannerAd::State {
    enum class Phase { New, Loading, Loaded, Failed, Destroyed };
    std::string adUnitId;
    std::string key;  // names this banner at the presenter
    AdSize size = AdSize::FullWidth;
    AdPosition position = AdPosition::Bottom;
    Phase phase = Phase::New;
    bool hidden = false;
    Lifetime lifetime;
    Event<> loaded;
    Event<const std::string&> failedToLoad;

    // Looks the presenter up on each call and keeps no pointer to it; without one nothing is
    // drawn, and the phase stays as it is.
    void Present() const {
        if (AdPresenter* p = AdPresenter::Current())
            p->ShowBanner(
                key, {"A", adUnitId, Settings().testMode},
                position == AdPosition::Top ? AdBannerPosition::Top : AdBannerPosition::Bottom);
    }
    void Withdraw() const {
        if (AdPresenter* p = AdPresenter::Current()) p->HideBanner(key);
    }
};

namespace {

int g_serial = 0;

template <typename S>
std::shared_ptr<S> Live(const std::weak_ptr<S>& weak) {
    std::shared_ptr<S> s = weak.lock();
    return s && s->lifetime.Alive() ? s : nullptr;
}

}  // namespace

BannerAd::BannerAd(std::string adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()),
      loaded(state_->loaded),
      failedToLoad(state_->failedToLoad) {
    state_->adUnitId = std::move(adUnitId);
    // The serial keeps two banners of one ad unit apart: if the first two banners made are both
    // for unit "x", their keys are "A/x#1" and "A/x#2".
    state_->key = "A/" + state_->adUnitId + "#" + std::to_string(++g_serial);
    state_->size = size;
    state_->position = position;
}

BannerAd::~BannerAd() {
    Destroy();
}

const std::string& BannerAd::adUnitId() const {
    return state_->adUnitId;
}
AdSize BannerAd::size() const {
    return state_->size;
}
bool BannerAd::IsLoaded() const {
    return state_->phase == State::Phase::Loaded;
}
bool BannerAd::IsVisible() const {
    return IsLoaded() && !state_->hidden;
}

void BannerAd::Load(const AdRequest&) {
    if (state_->phase == State::Phase::Loading || state_->phase == State::Phase::Destroyed) return;
    state_->phase = State::Phase::Loading;
    // Weak, so that a pending load does not keep the state alive after the banner is gone.
    std::weak_ptr<State> weak = state_;
    LoadAd(state_->lifetime.Watch(), &AdNetworkSettings::banner,
           [weak](const std::string& failure) {
               std::shared_ptr<State> s = Live(weak);
               if (!s) return;
               if (failure.empty()) {
                   // Set before the event is raised, so a handler that asks IsLoaded gets true.
                   s->phase = State::Phase::Loaded;
                   if (!s->hidden) s->Present();
                   s->loaded.Invoke();
               } else {
                   s->phase = State::Phase::Failed;
                   s->failedToLoad.Invoke(failure);
               }
           });
}

void BannerAd::Show() {
    if (state_->phase == State::Phase::Destroyed) return;
    state_->hidden = false;
    if (IsLoaded()) state_->Present();
}

void BannerAd::Hide() {
    if (state_->phase == State::Phase::Destroyed) return;
    state_->hidden = true;
    state_->Withdraw();
}

void BannerAd::Destroy() {
    if (state_->phase == State::Phase::Destroyed) return;
    // Has to come before the phase changes, since IsLoaded is false once the phase is Destroyed.
    if (IsLoaded()) state_->Withdraw();
    state_->phase = State::Phase::Destroyed;
    state_->lifetime.End();
}

}  // namespace dl::AdNetworkA
