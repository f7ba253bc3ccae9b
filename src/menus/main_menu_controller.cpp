#include "menus/main_menu_controller.h"

#include "ads/kestrel_ads_initialize.h"
#include "feedback/ui_animation.h"
#include "main_mode/game_manager.h"
#include "main_mode/game_statistic.h"
#include "menus/mode_selection_controller.h"
#include "online/leaderboard_controller.h"
#include "online/manager.h"
#include "platform/core/node.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

void MainMenuController::OnStart() {
    ButtonEvent();
    StartEvent();
    if (uiAnim) uiAnim->DoShow();
}

void MainMenuController::ButtonEvent() {
    if (loginButton) play_ = loginButton->onClick.Join([this] { OnPlay(); });
    if (playAsGuestBtn) guest_ = playAsGuestBtn->onClick.Join([this] { OnPlayAsGuest(); });
    if (logOutBtn) logOut_ = logOutBtn->onClick.Join([this] { OnLogOut(); });
    if (setting) setting_ = setting->onClick.Join([this] { OnSetting(); });
    if (leaderBoardBtn) leaderboard_ = leaderBoardBtn->onClick.Join([this] { OnLeaderboard(); });
    if (activeBtn) active_ = activeBtn->onClick.Join([this] { OnActive(); });
    loginDone_ = Manager::ActionOnLoginDone.Join([this] { ShowLoggedIn(); });
    allDataLoaded_ = Manager::ActionOnAllDataLoaded.Join([this] { DrawCoins(); });
    // Every coin label says the items could not be had.
    itemsFailed_ =
        Manager::ActionOnAllDataFailed.Join([] { GameStatistic::actionOnCoinsChange.Invoke(); });
    activeDone_ = Manager::ActionOnActiveDone.Join([this] { DrawName(); });
    loggedOut_ = Manager::ActionOnLogOut.Join([this] { ShowGuest(); });
    bestScoreChange_ = GameStatistic::actionOnBestScoreChange.Join([this] { DrawBestScore(); });
    // A second listener to the same change; both write the same text.
    bestScoreAgain_ = GameStatistic::actionOnBestScoreChange.Join([this] { DrawBestScore(); });
    // Back home the menu is the menu again: a tap on it leads on once more.
    goHome_ = GameManager::actionOnGoHome.Join([this] { leaving_ = false; });
}

void MainMenuController::StartEvent() {
    if (playTxt) playTxt->text = kGuestPlayText;
    if (userNameTxt) userNameTxt->text = kGuestName;
    coinsChange_ = GameStatistic::actionOnCoinsChange.Join([this] { DrawCoins(); });
    GameStatistic::CurrCoins(GameStatistic::CurrCoins());
    GameStatistic::BestScore(GameStatistic::BestScore());
    if (logOutBtn) logOutBtn->node().SetActive(false);
    if (playAsGuestBtn) playAsGuestBtn->node().SetActive(true);
}

void MainMenuController::DrawBestScore() {
    if (bestScore) bestScore->text = std::to_string(GameStatistic::BestScore());
}

void MainMenuController::DrawCoins() {
    if (coinsTxt) coinsTxt->text = GameStatistic::CoinsText();
}

void MainMenuController::DrawName() {
    if (!userNameTxt) return;
    if (!Manager::isLogedIn) {
        userNameTxt->text = kGuestName;
        return;
    }
    std::string name;
    int status = 1;
    if (Manager::instance) {
        name = Manager::instance->sesionData.data.user.username;
        status = Manager::instance->sesionData.data.user.status;
    }
    userNameTxt->text = status == 0 ? name + kNotActivated : name;
}

void MainMenuController::Leave(std::function<void()> next) {
    leaving_ = true;
    if (rateAnim) rateAnim->DoHide();
    if (uiAnim) {
        uiAnim->DoHide(std::move(next));
    } else {
        next();
    }
}

void MainMenuController::OnPlay() {
    if (leaving_) return;
    if (!Manager::isLogedIn) {
        if (loginAnim) loginAnim->DoShow();
        return;
    }
    // A player chooses the mode as a guest does.
    OnPlayAsGuest();
}

void MainMenuController::OnPlayAsGuest() {
    if (leaving_) return;
    Leave([this] {
        // The mode selection has its own way back home; the menu takes taps again then.
        leaving_ = false;
        if (selectModeAnim) selectModeAnim->DoShow();
        if (KestrelAdsInitialize* ads = KestrelAdsInitialize::instance) ads->ShowBanner();
    });
}

void MainMenuController::OnLogOut() {
    // Nobody is logged in, the name and the token are forgotten, and ActionOnLogOut redraws the
    // menu as a guest's.
    Manager::LogOut();
}

void MainMenuController::OnSetting() {
    if (settingAnim) settingAnim->DoShow();
}

void MainMenuController::OnLeaderboard() {
    // The leaderboard screen runs the whole sequence: the waiting overlay, its slide-in, the
    // rows and today's list. It also knows the answer is its own, so a failed download turns
    // the overlay into a notice the player can close instead of leaving it waiting for ever.
    if (LeaderboardController* board = LeaderboardController::instance) {
        board->DoShow();
    } else if (leaderBoardAnim) {
        leaderBoardAnim->DoShow();
    }
}

void MainMenuController::OnActive() {
    if (Manager::isLogedIn && Manager::instance &&
        Manager::instance->sesionData.data.user.status == 0 && activeUIAnim)
        activeUIAnim->DoShow();
}

void MainMenuController::ShowLoggedIn() {
    if (playTxt) playTxt->text = kPlayerPlayText;
    DrawName();
    DrawBestScore();
    // Every coin label, the play screen's too, is the player's now (waiting for the items).
    GameStatistic::actionOnCoinsChange.Invoke();
    if (logOutBtn) logOutBtn->node().SetActive(true);
    if (playAsGuestBtn) playAsGuestBtn->node().SetActive(false);
    if (settingAnimator) {
        settingAnimator->SetTrigger("Highlighted");
        Animator* animator = settingAnimator;
        Delay(kSettingHighlight, [animator] { animator->SetTrigger("Normal"); });
    }
}

void MainMenuController::ShowGuest() {
    if (playTxt) playTxt->text = kGuestPlayText;
    DrawName();
    // Every label of the coins and the best score (the play screen's too) is the guest's again.
    GameStatistic::actionOnCoinsChange.Invoke();
    GameStatistic::actionOnBestScoreChange.Invoke();
    if (logOutBtn) logOutBtn->node().SetActive(false);
    if (playAsGuestBtn) playAsGuestBtn->node().SetActive(true);
}

}  // namespace dl
