#pragma once
// The home screen: who is playing, the best score and the coins, and the ways to play, log in or
// out, activate the account, open the settings and the leaderboard.

#include <string>

#include "feedback/screen_base.h"
#include "platform/core/event.h"

namespace dl {

class Animator;
class Button;
class Text;
class UIAnimation;

// Play goes to the mode selection (for a guest the play button opens the login panel first).
// On the way the bottom banner shows and the call-to-action panel holds for 3 s.
class MainMenuController : public ScreenBase {
public:
    static constexpr const char* kGuestPlayText = "LOGIN & REWARD";
    static constexpr const char* kPlayerPlayText = "PLAY & REWARD";
    static constexpr const char* kGuestName = "Guest";
    // On a line of its own under the name (the label wraps): beside it, both shrank to a
    // size hard to read.
    static constexpr const char* kNotActivated = "\n(tap to activate)";
    static constexpr float kSettingHighlight = 1;  // seconds the settings button stays lit

    UIAnimation* settingAnim = nullptr;
    UIAnimation* loginAnim = nullptr;
    UIAnimation* leaderBoardAnim = nullptr;
    UIAnimation* rateAnim = nullptr;
    UIAnimation* selectModeAnim = nullptr;
    UIAnimation* activeUIAnim = nullptr;
    UIAnimation* bannerCTAUIanim = nullptr;

    Button* loginButton = nullptr;  // the play button; its label is playTxt
    Button* playAsGuestBtn = nullptr;
    Button* logOutBtn = nullptr;
    Button* setting = nullptr;
    Animator* settingAnimator = nullptr;  // on the settings button: "Highlighted", "Normal"
    Button* leaderBoardBtn = nullptr;
    Button* activeBtn = nullptr;

    Text* playTxt = nullptr;
    Text* userNameTxt = nullptr;
    Text* bestScore = nullptr;
    Text* coinsTxt = nullptr;

    // The buttons' actions, as a tap on them runs them.
    void OnPlay();
    void OnPlayAsGuest();
    void OnLogOut();
    void OnSetting();
    void OnLeaderboard();
    void OnActive();

    // The two looks of the menu.
    void ShowLoggedIn();
    void ShowGuest();

protected:
    void OnStart() override;

private:
    void ButtonEvent();
    void StartEvent();
    void DrawBestScore();
    void DrawCoins();
    // Slides the menu out and then runs next. Taps that come while it slides do nothing.
    void Leave(std::function<void()> next);

    Subscription play_, guest_, logOut_, setting_, leaderboard_, active_;
    Subscription loginDone_, allDataLoaded_, loggedOut_, bestScoreChange_, bestScoreAgain_;
    Subscription coinsChange_, goHome_, activeDone_, itemsFailed_;
    void DrawName();
    bool leaving_ = false;
};

}  // namespace dl
