#pragma once
// Ad network A's banner: a strip anchored at the bottom (or top) of the screen. It shows itself
// when its load succeeds unless it was hidden; Destroy (or releasing the object) removes it.

#include <memory>
#include <string>

#include "ad_networks/ad_network_a.h"
#include "platform/core/event.h"

namespace dl::AdNetworkA {

class BannerAd {
    struct State;
    std::shared_ptr<State> state_;

public:
    BannerAd(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerAd();  // destroys the banner
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    void Load(const AdRequest& request = {});
    void Show();
    void Hide();
    void Destroy();

    bool IsLoaded() const;
    bool IsVisible() const;  // loaded, not hidden and not destroyed: on screen
    const std::string& adUnitId() const;
    AdSize size() const;

    Event<>& loaded;
    Event<const std::string&>& failedToLoad;
};

}  // namespace dl::AdNetworkA
