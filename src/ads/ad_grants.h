#pragma once
// What a watched rewarded video pays out. The ad wrappers sit below the game's modes, panels and
// menus: the scene's builder implements this and wires it into AdRewards.

namespace dl {

class AdGrants {
public:
    virtual ~AdGrants() = default;
    // Adds GameStatistic::coinBonus to the coins.
    virtual void BonusCoins() = 0;
    // The main-mode revive: the open revive offer closes, then three rows clear.
    virtual void Revive() = 0;
    // The advance mode's continuation of the revive offer.
    virtual void ContinueAdvance() = 0;
    // The mode being played (0 main, 1 advance).
    virtual int Mode() const = 0;
};

}  // namespace dl
