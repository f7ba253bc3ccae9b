#include "panels/revive_manager.h"

#include <cmath>
#include <sstream>

#include "ads/kestrel_ads_initialize.h"
#include "ads/reward_type.h"
#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/gameplay_control.h"
#include "advance_mode/popup_continue.h"
#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_controller.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "main_mode/play_mode.h"
#include "panels/start_btn_controller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace dl {

void ReviveManager::OnCreate() {
    ScreenBase::OnCreate();
}

void ReviveManager::OnDestroy() {
    StopCountdown();
}

void ReviveManager::OnStart() {
    StartEvent();
    auto join = [this](Event<>& event, auto handler) { joined_.push_back(event.Join(handler)); };
    join(GameManager::actionOnReviveChance, [this] { OnReviveChance(); });
    join(GameManager::actionOnResartGame, [this] { CloseWithRound(); });
    join(GameManager::actionOnGoHome, [this] { CloseWithRound(); });
    join(GameStatistic::actionOnScoreChange, [this] { ShowScore(); });
    join(GameStatistic::actionOnBestScoreChange, [this] { ShowBestScore(); });
    join(GameStatistic::actionOnCoinsChange, [this] {
        if (coinTxt) coinTxt->text = GameStatistic::CoinsText();
        ShowCost();
    });
    // The board announces the stored values at its own start, which may come before ours.
    ShowScore();
    ShowBestScore();
    if (coinTxt) coinTxt->text = GameStatistic::CoinsText();
}

void ReviveManager::StartEvent() {
    auto wire = [this](Button* button, void (ReviveManager::*action)()) {
        if (!button) return;
        joined_.push_back(button->onClick.Join([this, action] { (this->*action)(); }));
    };
    wire(reviveCoinsBtn, &ReviveManager::OnReviveCoins);
    wire(reviveAdsBtn, &ReviveManager::OnReviveAds);
    wire(closeChance, &ReviveManager::OnCloseChance);
}

double ReviveManager::Price() const {
    return std::floor(std::pow(2.0, reviveTime) * GameStatistic::reviveCost);
}

std::string ReviveManager::PriceText(double price) {
    std::ostringstream out;
    out << price;
    return out.str();
}

void ReviveManager::OnReviveChance() {
    ++reviveTime;
    // The advance mode raises no main-mode score events: show its figures as the offer opens.
    if (PlayMode::mode == PlayMode::kAdvance) {
        ShowScore();
        ShowBestScore();
    }
    if (reviveCostTxt) reviveCostTxt->text = PriceText(Price());
    ShowCost();
    if (adsFreeText)
        adsFreeText->text = reviveTime >= 2                        ? kBonusCoinsText
                            : PlayMode::mode == PlayMode::kAdvance ? kClearRowsText
                                                                   : kRemoveLinesText;
    if (countDownSlider) {
        countDownSlider->maxValue = GameStatistic::reviveCountDownTime;
        countDownSlider->SetValue(GameStatistic::reviveCountDownTime);
    }
    offering_ = true;
    // The bar starts running as the offer begins to slide in, not once it is in.
    if (uiAnim) {
        uiAnim->DoShow([this] { StartCountdown(); });
    } else {
        StartCountdown();
    }
}

void ReviveManager::StartCountdown() {
    StopCountdown();
    scene()
        .tweens()
        .Float(GameStatistic::reviveCountDownTime, kCountdownEnd,
               GameStatistic::reviveCountDownTime,
               [this](float value) {
                   if (countDownSlider) countDownSlider->SetValue(value);
               })
        .SetTag(kCountdownTag)
        .SetTarget(Watch(), this)
        .OnComplete([this] { OnCountdownDone(); });
}

void ReviveManager::StopCountdown() {
    if (Scene* s = Scene::Current()) s->tweens().KillByTag(kCountdownTag);
}

void ReviveManager::OnCountdownDone() {
    offering_ = false;
    reviveTime = 0;
    if (uiAnim) uiAnim->DoHide();
    GameManager::actionOnGameOver.Invoke();
}

void ReviveManager::CloseWithRound() {
    if (!offering_) return;
    offering_ = false;
    StopCountdown();
    if (uiAnim) uiAnim->DoHide();
}

void ReviveManager::OnReviveCoins() {
    if (!offering_) return;
    const double price = Price();
    // Holding the price is enough to pay it.
    if (GameStatistic::CurrCoins() < price) {
        AudioManager::MoreCoinsSound();
        return;
    }
    offering_ = false;
    StopCountdown();
    GameStatistic::CurrCoins(GameStatistic::CurrCoins() - static_cast<int32_t>(price));
    switch (PlayMode::mode) {
        case PlayMode::kMain:
            // The board slides this offer out itself, then clears three rows.
            if (board) board->revive().Remove3Line(static_cast<int32_t>(price));
            break;
        case PlayMode::kAdvance:
            GoOnAdvance();
            break;
        default:
            break;
    }
}

void ReviveManager::OnReviveAds() {
    if (!offering_) return;
    StopCountdown();
    // The offer stays open without a countdown: a finished revive video closes it
    // (OnReviveVideoWatched), a coin video leaves it open to pay or decline, and no video
    // leaves it as it is.
    if (KestrelAdsInitialize* ads = KestrelAdsInitialize::instance)
        ads->ShowRewardedVideo(reviveTime == 1 ? RewardType::Remove3Lines : RewardType::BonusStar);
}

void ReviveManager::OnReviveVideoWatched() {
    // The reward can only follow a video started from an open offer; one that is closed
    // already has been paid for.
    if (!offering_) return;
    offering_ = false;
    StopCountdown();
    if (board) board->revive().Remove3Line();
}

void ReviveManager::OnCloseChance() {
    if (!offering_) return;
    offering_ = false;
    StopCountdown();
    reviveTime = 0;
    if (uiAnim) uiAnim->DoHide();
    GameManager::actionOnGameOver.Invoke();
}

void ReviveManager::AdvanceContinue() {
    // A finished revive video: only an open offer can be paid for, once.
    if (!offering_) return;
    StopCountdown();
    GoOnAdvance();
}

void ReviveManager::GoOnAdvance() {
    offering_ = false;
    auto goOn = [grid = grid] {
        // The advance board clears its rows 4 and 5, plays on and comes back to the front.
        if (PopupContinue::instance) PopupContinue::instance->PlayOn();
        if (StartBtnController::instance) StartBtnController::instance->SetAdvanceSortingOrder(0);
        if (grid) {
            grid->SetBlSprOrder(4);
            grid->SetCellOrder(2);
            if (grid->mainCanvas) grid->mainCanvas->sortingOrder = 0;
        }
    };
    if (uiAnim) {
        uiAnim->DoHide(goOn);
    } else {
        goOn();
    }
}

void ReviveManager::ShowCost() {
    // The same test as paying: the coins must exceed the price.
    if (reviveCostTxt)
        reviveCostTxt->color = GameStatistic::CurrCoins() >= Price() ? costColor : costDimColor;
}

void ReviveManager::ShowScore() {
    if (!scoreTxt) return;
    switch (PlayMode::mode) {
        case PlayMode::kMain:
            scoreTxt->text = std::to_string(GameStatistic::CurrScore());
            break;
        case PlayMode::kAdvance:
            scoreTxt->text = std::to_string(AdvanceGameStatistic::CurrScore());
            break;
        default:
            break;
    }
}

void ReviveManager::ShowBestScore() {
    if (!bestScoreTxt) return;
    switch (PlayMode::mode) {
        case PlayMode::kMain:
            bestScoreTxt->text = std::to_string(GameStatistic::BestScore());
            break;
        case PlayMode::kAdvance:
            bestScoreTxt->text = std::to_string(AdvanceGameStatistic::BestScore());
            break;
        default:
            break;
    }
}

}  // namespace dl
