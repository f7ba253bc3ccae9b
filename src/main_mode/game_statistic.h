#pragma once
// The main mode's tuning constants, the score of the round and the persisted best score and coins.

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

// A guest's best score and coins live in the local store; a logged-in player's live in the
// session records, which the account screens upload.
class GameStatistic : public Behaviour, public SingleInstance<GameStatistic> {
public:
    static inline ClassWideEvent<> actionOnBestScoreChange;
    static inline ClassWideEvent<> actionOnScoreChange;
    static inline ClassWideEvent<> actionOnCoinsChange;

    static constexpr int32_t TotalLine = 7;
    static constexpr int32_t timeHighlight = 4;
    static constexpr int32_t reviveCost = 100;
    static constexpr int32_t coinBonus = 30;
    static constexpr int32_t startReward = 10;
    static constexpr int32_t timeBeforeShowRatePanel = 1;
    static constexpr float timeMove = 0.75f;
    static constexpr float timeMergeAnimation = 0.25f;
    static constexpr float reviveCountDownTime = 5;
    static constexpr int64_t timeVibration = 75;
    static constexpr int32_t cannonPrice = 200;
    static constexpr int32_t hammerColPrice = 400;
    static constexpr int32_t hammerNumsPrice = 800;
    static constexpr float dropDownSpeed = 5000;

    int32_t currentScore = 0;  // the round in progress; not persisted

    // Read and write: each write raises its event, even when the value is unchanged.
    static int32_t BestScore();
    static void BestScore(int32_t value);
    static int32_t CurrScore();
    static void CurrScore(int32_t value);
    static int32_t CurrCoins();
    static void CurrCoins(int32_t value);
    // The coins as a label shows them: a logged-in player's are the service's, so until they
    // have come "..." (and "--" when they could not be had), never a balance not theirs.
    static std::string CoinsText();
    static constexpr const char* kCoinsLoading = "...";
    static constexpr const char* kCoinsUnknown = "--";

    // a + b without passing the int32 range, for scores and coins.
    static int32_t SaturatingAdd(int32_t a, int32_t b);

    // Seconds a move between two heights takes at a speed.
    static float TimeBlockMove(float startPos, float endPos, float mveSpeed);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace dl
