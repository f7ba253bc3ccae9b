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
}

void GameOverManager::OnDestroy() {}

void GameOverManager::OnStart() {
    auto join = [this](Event<>& event, auto handler) { joined_.push_back(event.Join(handler)); };
    join(GameManager::actionOnGameOver, [this] { OnGameOver(); });
    auto showBest = [this] {
        if (bestScoreTxt)
            bestScoreTxt->text = "Best: " + std::to_string(GameStatistic::BestScore());
    };
    join(GameStatistic::actionOnBestScoreChange, showBest);
    showBest();  // the board announces the stored best at its own start, maybe before ours
    join(Manager::ActionOnGetLeaderboardSuccess, [this] { FillTop3UI(); });
    join(Manager::ActionOnGetLeaderboardFail, [this] { Top3Failed(); });
    ButtonEvent();
}

void GameOverManager::ButtonEvent() {
    auto wire = [this](Button* button, void (GameOverManager::*action)()) {
        if (!button) return;
        joined_.push_back(button->onClick.Join([this, action] { (this->*action)(); }));
    };
    wire(homeButton, &GameOverManager::OnHome);
    wire(retryButton, &GameOverManager::OnRetry);
    wire(shareButton, &GameOverManager::OnShare);
}

void GameOverManager::OnGameOver() {
    leaving_ = false;
    countingUp_ = true;  // from the slide-in on: the count-up is due
    auto start = [this] {
        ShowConfetti(RoundScore() == RoundBest());
        // One character put in place, not copied: GCC 12 took the copy for an overlap.
        if (scoreTxt) scoreTxt->text.assign(1, '0');
        if (bestScoreTxt)
            bestScoreTxt->text = std::string("Best: ").append(std::to_string(RoundBest()));
        if (loadingObject) loadingObject->SetActive(true);
        ShowTop3Notice("");
        ShowTop3Rows(0);  // the spinner has the list to itself
    };
    if (uiAnim) {
        uiAnim->DoShow(start, [this] {
            if (!leaving_) DoShowScore();
        });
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

void GameOverManager::StopCountUp() {
    if (!countingUp_) return;
    countingUp_ = false;
    scene().tweens().KillTarget(this);
    AudioManager::SoundScoreLoop(false);
}

void GameOverManager::FillTop3UI() {
    const std::vector<Score> none;
    const std::vector<Score>& scores =
        Manager::instance ? Manager::instance->boardRoot.data.scores : none;
    const size_t rows = std::min({scores.size(), size_t{3}, top3Txt.size()});
    for (size_t i = 0; i < rows; ++i) {
        if (top3Txt[i]) top3Txt[i]->text = scores[i].user.username;
        if (i < top3Score.size() && top3Score[i])
            top3Score[i]->text = std::to_string(scores[i].score);
    }
    // Only the places someone holds are shown; an empty day says so, and tells a guest how
    // to get onto it.
    ShowTop3Rows(rows);
    if (loadingObject) loadingObject->SetActive(false);
    ShowTop3Notice(rows > 0 ? "" : Manager::isLogedIn ? kNoScores : kNoScoresGuest);
}

void GameOverManager::ShowTop3Rows(size_t rows) {
    for (size_t i = 0; i < top3Txt.size(); ++i)
        if (top3Txt[i])
            if (Node* row = top3Txt[i]->node().parent()) row->SetActive(i < rows);
}

void GameOverManager::Top3Failed() {
    // Only a wait of ours ends here (the leaderboard screen's own fails are its own).
    if (!loadingObject || !loadingObject->activeSelf()) return;
    loadingObject->SetActive(false);
    ShowTop3Rows(0);
    ShowTop3Notice(kUnavailable);
}

void GameOverManager::ShowTop3Notice(const std::string& text) {
    if (!top3Notice) return;
    top3Notice->text = text;
    top3Notice->node().SetActive(!text.empty());
}

void GameOverManager::OnHome() {
    if (leaving_) return;
    leaving_ = true;
    StopCountUp();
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
    StopCountUp();
    ShowConfetti(false);
    auto done = [this] {
        leaving_ = false;
        ShowInterstitial();
        GameManager::actionOnResartGame.Invoke();
        // Only an advance round brings its canvas forward; the main mode keeps it behind.
        if (PlayMode::mode == PlayMode::kAdvance)
            if (grid)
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

}  // namespace dl
