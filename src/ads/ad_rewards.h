#pragma once
// The grants the ad wrappers pay out, through the AdGrants the scene's builder wires in.
// A grant with nothing wired is not paid; it leaves a warning line, never a silent loss.

#include "ads/ad_grants.h"
#include "platform/core/class_wide.h"

namespace dl {

class AdRewards {
public:
    static inline ClassWide<AdGrants*> grants{nullptr};

    static void BonusCoins();
    static void Revive();
    static void ContinueAdvance();
    static int Mode();  // 0 (the mode at launch) while nothing is wired
};

}  // namespace dl
