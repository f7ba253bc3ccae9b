/*
 * Holds the one current presenter for the networks. An owner's end is noticed only when Current()
 * is next called, so ask for the pointer each time instead of keeping it.
 */
#include "ad_networks/ad_presenter.h"

#include "platform/core/class_wide.h"

namespace dl {

namespace {
AdPresenter* g_presenter = nullptr;
LifetimeWatch g_owner;
bool g_owned = false;
}  // namespace

AdPresenter* AdPresenter::Current() {
    if (g_owned && g_owner.expired()) {
        g_presenter = nullptr;
        g_owned = false;
    }
    return g_presenter;
}

void AdPresenter::SetCurrent(AdPresenter* presenter) {
    g_presenter = presenter;
    g_owned = false;
    g_owner.reset();
}

void AdPresenter::SetCurrent(AdPresenter* presenter, LifetimeWatch owner) {
    g_presenter = owner.expired() ? nullptr : presenter;
    // Stays false for a null presenter, so Current() has nothing to expire.
    g_owned = g_presenter != nullptr;
    g_owner = std::move(owner);
}

// A torn-down scene leaves no presenter behind for the next.
ClassWideReset forgetOnReset{[] { AdPresenter::SetCurrent(nullptr); }};

}  // namespace dl
