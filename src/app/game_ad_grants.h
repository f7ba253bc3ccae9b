#pragma once
// What a watched rewarded video pays out in this game: coins to the statistics, the revive to the
// revive offer (or straight to the board), the advance continuation to the revive offer.

#include "ads/ad_grants.h"

namespace dl {

class GameAdGrants : public AdGrants {
public:
    void BonusCoins() override;
    // A revive video closes the offer through the offer itself, so that a tap on its buttons
    // while it slides out can neither pay for a second revive nor end the round.
    void Revive() override;
    void ContinueAdvance() override;
    int Mode() const override;
};

}  // namespace dl
