/*
 * Runs the panel from the end of a round until the player leaves it. OnGameOver resets the texts
 * and slides the panel in, DoShowScore counts the score up, and OnCountUpDone then chooses between
 * the rating panel and an interstitial. The leaderboard comes separately, through an event that
 * fills the top rows whenever the download finishes. Home and retry share one flag, so only one of
 * them acts per slide-out.
 */
#include "panels/game_over_manager.h"

#include <algorithm>

#include "ads/kestrel_ads_initialize.h"
#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/gameplay_control.h"
#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/const_param.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

// The figures of the mode just played.
int32_t RoundScore() {
    return PlayMode::mode == PlayMode::kAdvance ? AdvanceGameStatistic::CurrScore()
                                                : GameStatistic::CurrScore();
}
int32_t RoundBest() {
    return PlayMode::mode == PlayMode::kAdvance ? AdvanceGameStatistic::BestScore()
                                                : GameStatistic::BestScore();
}

void ShowInterstitial() {
    if (KestrelAdsInitialize* ads = KestrelAdsInitialize::instance) ads->ShowInterstitialAd();
}

}  // namespace

void GameOverManager::OnCreate() {
    ScreenBase::OnCreate();
    instance = this;
}

void GameOverManager::OnDestroy() {
    // These handlers hold a bare pointer to the panel, so they must be gone before it is.
    for (auto& [event, id] : subscriptions_) event->Unsubscribe(id);
    subscriptions_.clear();
    // A newer panel may have taken the pointer already; only its current holder clears it.
    if (instance == this) instance = nullptr;
}

void GameOverManager::OnStart() {
    // Keeps each event's address with the subscription id so that OnDestroy can undo it; the
    // events must therefore outlive the panel.
    auto join = [this](Event<>& event, auto handler) {
        subscriptions_.push_back({&event, event.Subscribe(handler)});
    };
    join(GameManager::actionOnGameOver, [this] { OnGameOver(); });
    join(GameStatistic::actionOnBestScoreChange, [this] {
        if (bestScoreTxt)
            bestScoreTxt->text = "Best: " + std::to_string(GameStatistic::BestScore());
    });
    join(Manager::ActionOnGetLeaderboardSuccess, [this] { FillTop3UI(); });
    ButtonEvent();
}

void GameOverManager::ButtonEvent() {
    auto wire = [this](Button* button, void (GameOverManager::*action)()) {
        if (!button) return;
        // Button subscriptions are not recorded for OnDestroy. The watch handle covers them
        // instead: once the panel is gone, a press does nothing.
        button->onClick.Subscribe([this, action, alive = Watch()] {
            if (!alive.expired()) (this->*action)();
        });
    };
    wire(homeButton, &GameOverManager::OnHome);
    wire(retryButton, &GameOverManager::OnRetry);
    wire(shareButton, &GameOverManager::OnShare);
}

void GameOverManager::OnGameOver() {
    leaving_ = false;
    countingUp_ = true;  // from the slide-in on: the count-up is due
    auto start = [this] {
        // Equality is enough for confetti, so matching the best counts too: with a best of 500, a
        // round of 500 fires it and one of 480 does not.
        ShowConfetti(RoundScore() == RoundBest());
        if (scoreTxt) scoreTxt->text = "0";
        if (bestScoreTxt) bestScoreTxt->text = "Best: " + std::to_string(RoundBest());
        if (loadingObject) loadingObject->SetActive(true);
        // Clears the names and scores of the previous game over, so they do not pass for current
        // ones while the indicator is up.
        for (size_t i = 0; i < top3Txt.size(); ++i) {
            if (top3Txt[i]) top3Txt[i]->text = kNoEntry;
            if (i < top3Score.size() && top3Score[i]) top3Score[i]->text = kNoEntry;
        }
    };
    if (uiAnim) {
        uiAnim->DoShow(start, [this] { DoShowScore(); });
    } else {
        start();
        DoShowScore();
    }
}

void GameOverManager::DoShowScore() {
    countingUp_ = true;
    AudioManager::SoundScoreLoop(true);
    // Read once, so the count-up and its final text agree. As a float, 16777217 becomes 16777216,
    // which is why the end writes the integer.
    const int32_t score = RoundScore();
    scene()
        .tweens()
        .Float(0, static_cast<float>(score), kCountUpTime,
               [this](float value) {
                   if (scoreTxt) scoreTxt->text = std::to_string(static_cast<int32_t>(value));
               })
        .SetTarget(Watch(), this)
        .OnComplete([this, score] {
            // A float cannot hold every large score exactly: end on the score itself.
            if (scoreTxt) scoreTxt->text = std::to_string(score);
            OnCountUpDone();
        });
}

void GameOverManager::OnCountUpDone() {
    countingUp_ = false;
    AudioManager::SoundScoreLoop(false);
    ++coutGameOver;
    // With a stored Rate of 0 and a threshold of 3, the first two game overs lead to an
    // interstitial; the third resets the counter and offers the rating panel. Once Rate is
    // nonzero, the rating panel is not offered here.
    if (KeyValueStore::Current().GetInt(ConstParam::Rate, 0) != 0 ||
        coutGameOver != GameStatistic::timeBeforeShowRatePanel) {
        ShowInterstitial();
        return;
    }
    coutGameOver = 0;
    if (ratePanel) ratePanel->DoShow();
}

void GameOverManager::FillTop3UI() {
    const std::vector<Score> none;
    const std::vector<Score>& scores =
        Manager::instance ? Manager::instance->boardRoot.data.scores : none;
    // Bounded by the entries, by three and by the text rows. With two entries, rows 0 and 1 are
    // filled and the third keeps the "--" set at game over.
    const size_t rows = std::min({scores.size(), size_t{3}, top3Txt.size()});
    for (size_t i = 0; i < rows; ++i) {
        if (top3Txt[i]) top3Txt[i]->text = scores[i].user.username;
        if (i < top3Score.size() && top3Score[i])
            top3Score[i]->text = std::to_string(scores[i].score);
    }
    if (loadingObject) loadingObject->SetActive(false);
}

void GameOverManager::OnHome() {
    // Ignores further presses of home or retry during the slide-out; otherwise one panel could
    // both go home and restart. The flag falls again when the hide completes.
    if (leaving_) return;
    leaving_ = true;
    // Raised before the panel slides out, whereas OnRetry raises its restart event only after the
    // hide has finished.
    GameManager::actionOnGoHome.Invoke();
    ShowConfetti(false);
    auto done = [this] {
        leaving_ = false;
        ShowInterstitial();
    };
    if (uiAnim) {
        uiAnim->DoHide(done);
    } else {
        done();
    }
}

void GameOverManager::OnRetry() {
    if (leaving_) return;
    leaving_ = true;
    ShowConfetti(false);
    auto done = [this] {
        leaving_ = false;
        ShowInterstitial();
        // Comes after the flag is cleared and the interstitial is requested, so the new round
        // starts with the panel already hidden.
        GameManager::actionOnResartGame.Invoke();
        // Only an advance round brings its canvas forward; the main mode keeps it behind.
        if (PlayMode::mode == PlayMode::kAdvance)
            if (GameplayControl* grid = GameplayControl::instance)
                if (grid->mainCanvas) grid->mainCanvas->sortingOrder = 0;
    };
    if (uiAnim) {
        uiAnim->DoHide(done);
    } else {
        done();
    }
}

void GameOverManager::OnShare() {
    Log::Debug("Share Screen Shoot");
}

void GameOverManager::ShowConfetti(bool show) {
    if (!particleConfienti) return;
    Node& confetti = particleConfienti->node();
    // Switching it off first starts a fresh burst when it is shown again.
    confetti.SetActive(false);
    if (!show) return;
    confetti.SetActive(true);
    particleConfienti->Play();
}

// Clears only the shared pointer; a panel that still exists is neither destroyed nor unsubscribed.
void GameOverManager::ResetStatics() {
    instance = nullptr;
}

}  // namespace dl
