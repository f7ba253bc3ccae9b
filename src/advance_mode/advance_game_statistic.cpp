#include "advance_mode/advance_game_statistic.h"

#include "main_mode/const_param.h"
#include "main_mode/game_statistic.h"
#include "platform/services/key_value_store.h"

namespace dl {

int AdvanceGameStatistic::CurrScore() {
    return instance ? instance->currentScore : 0;
}

void AdvanceGameStatistic::CurrScore(int value) {
    if (instance) instance->currentScore = value;
    // Equalling the best score writes nothing and raises no best-score event.
    if (BestScore() < value) BestScore(value);
    actionOnScoreChange.Invoke();
}

int AdvanceGameStatistic::BestScore() {
    return KeyValueStore::Current().GetInt(ConstParam::BestScore, 0);
}

void AdvanceGameStatistic::BestScore(int value) {
    KeyValueStore::Current().SetInt(ConstParam::BestScore, value);
    actionOnBestScoreChange.Invoke();
    // The one best both games share: the main mode's labels of it (home, its bar, its panels)
    // show the new figure at once, not after their next round.
    GameStatistic::actionOnBestScoreChange.Invoke();
}

}  // namespace dl
