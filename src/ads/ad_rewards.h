#pragma once
// The grants the ad wrappers pay out, as hooks the scene's builder installs.
//
// The ad wrappers sit below the game's modes, panels and menus, so they cannot call them
// directly. app/build_ads.cpp installs these class-wide hooks when it builds the scene, and the
// class-wide reset clears them:
//   grantBonusCoins  adds GameStatistic::coinBonus to GameStatistic::CurrCoins
//   grantRevive      the main-mode revive: the open revive offer closes, then three rows clear
//   continueAdvance  the advance-mode continuation of the revive offer
//   currentMode      the mode being played (ModeSelectionController::mode: 0 main, 1 advance)
// A grant whose hook is missing is not paid; it leaves a warning line, never a silent loss.

#include <functional>

#include "platform/core/class_wide.h"

namespace dl {

class AdRewards {
public:
    static inline std::function<void()> grantBonusCoins;
    static inline std::function<void()> grantRevive;
    static inline std::function<void()> continueAdvance;
    static inline std::function<int()> currentMode;

    static void BonusCoins();
    static void Revive();
    static void ContinueAdvance();
    static int Mode();  // 0 (the mode at launch) while no hook is installed

private:
    static inline ClassWideReset reset_{[] {
        grantBonusCoins = {};
        grantRevive = {};
        continueAdvance = {};
        currentMode = {};
    }};
};

}  // namespace dl
