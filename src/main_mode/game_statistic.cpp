/*
 * Serves the best score, the coins and the round's score from one of two places. Session() picks
 * the place anew on each call, so a login or logout switches the source at once and copies nothing
 * across. Each setter changes the value before raising its event.
 */
#include "main_mode/game_statistic.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "main_mode/const_param.h"
#include "online/manager.h"
#include "platform/services/key_value_store.h"

namespace dl {

namespace {
// The session records count only while someone is logged in and they exist.
Manager* Session() {
    return Manager::isLogedIn ? Manager::instance.get() : nullptr;
}

// Requires the whole text to be one int32: "12x" stops short of the end and "3000000000" is out of
// range, so both give 0.
int32_t ParseScore(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return 0;  // missing or not a decimal integer
    return value;
}
}  // namespace

void GameStatistic::OnCreate() {}

void GameStatistic::OnDestroy() {}

int32_t GameStatistic::BestScore() {
    if (Manager* m = Session())
        return ParseScore(m->sesionData.data.user.today_highest_score.score);
    return KeyValueStore::Current().GetInt(ConstParam::BestScore, 0);
}

void GameStatistic::BestScore(int32_t value) {
    if (Manager* m = Session()) {
        m->sesionData.data.user.today_highest_score.score = std::to_string(value);
    } else {
        KeyValueStore::Current().SetInt(ConstParam::BestScore, value);
    }
    actionOnBestScoreChange.Invoke();
}

int32_t GameStatistic::CurrScore() {
    return instance ? instance->currentScore : 0;
}

void GameStatistic::CurrScore(int32_t value) {
    if (instance) instance->currentScore = value;
    // With a best of 500, a score of 500 leaves it alone, while 520 replaces it and raises the
    // best-score event before the score event.
    if (BestScore() < value) BestScore(value);
    actionOnScoreChange.Invoke();
}

int32_t GameStatistic::CurrCoins() {
    if (Manager* m = Session()) return m->allData.coin;
    return KeyValueStore::Current().GetInt(ConstParam::Coins, 0);
}

void GameStatistic::CurrCoins(int32_t value) {
    if (Manager* m = Session()) {
        m->allData.coin = value;
    } else {
        KeyValueStore& store = KeyValueStore::Current();
        store.SetInt(ConstParam::Coins, value);
        // Coins change rarely and are bought with play: keep them if the app is killed.
        store.Flush();
    }
    actionOnCoinsChange.Invoke();
}

std::string GameStatistic::CoinsText() {
    // The failure flag counts only while the items are not loaded; a guest goes straight to the
    // stored number.
    if (Manager* m = Session(); m && !m->itemsLoaded)
        return m->itemsFailed ? kCoinsUnknown : kCoinsLoading;
    return std::to_string(CurrCoins());
}

int32_t GameStatistic::SaturatingAdd(int32_t a, int32_t b) {
    // Widened before adding, because int32 overflow is undefined: 2147483640 + 10 becomes
    // 2147483650 here and is cut to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

float GameStatistic::TimeBlockMove(float startPos, float endPos, float mveSpeed) {
    // Direction does not matter: -200 to 1300 at 5000 takes 0.3 s. The speed must be above zero.
    return std::fabs(startPos - endPos) / mveSpeed;
}

}  // namespace dl
