#pragma once
// The advance mode's current score and its best score, with their change events.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

// The best score lives under "BestScore" in the local store, the key the main mode keeps a
// guest's best score under too.
class AdvanceGameStatistic : public Behaviour, public SingleInstance<AdvanceGameStatistic> {
public:
    static inline ClassWideEvent<> actionOnScoreChange;
    static inline ClassWideEvent<> actionOnBestScoreChange;

    int currentScore = 0;

    static int CurrScore();
    // Stores the score, raises the best score when it is passed, then raises the event.
    static void CurrScore(int value);
    static int BestScore();
    // Writes the key at once, then raises the event.
    static void BestScore(int value);
};

}  // namespace dl
