#pragma once
// The settings panel: the sound switch, login, sharing, mail to support, the privacy page, the
// rating panel, a video for bonus coins and the tutorial.

#include <string>

#include "feedback/screen_base.h"
#include "feedback/switch_face.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class Image;
class ShareManager;
class Text;
class TutorialController;
class UIAnimation;

class SettingController : public ScreenBase {
public:
    static constexpr const char* kSoundOnText = "Sound Effect On";
    static constexpr const char* kSoundOffText = "Sound Effect Off";
    static constexpr const char* kLogInText = "Log in";
    static constexpr const char* kLogOutText = "Log out";
    static constexpr const char* kMusicOnText = "Music On";
    static constexpr const char* kMusicOffText = "Music Off";
    static constexpr const char* kMailSubject = "My Subject";
    static constexpr const char* kMailBody = "Hello! Orlenta support team.";

    UIAnimation* rateCtrl = nullptr;
    UIAnimation* loginAnim = nullptr;
    UIAnimation* tutorAnim = nullptr;
    // The pager behind tutorAnim: opened on the game in play, its Play closes this panel too.
    TutorialController* tutorial = nullptr;
    Button* loginBtn = nullptr;
    Button* soundBtn = nullptr;
    Button* shareBtn = nullptr;
    Button* emailBtn = nullptr;
    Button* viewPolicyBtn = nullptr;
    Button* rateBtn = nullptr;
    Button* watchVideo = nullptr;
    Button* turoialBtn = nullptr;
    Image* soundImage = nullptr;
    Text* soundSettingTxt = nullptr;
    Text* loginTxt = nullptr;     // loginBtn's label: log in for a guest, log out when logged in
    Image* loginImage = nullptr;  // and its icon, the same way
    std::string logInSpr;
    std::string logOutSpr;
    std::string soundOnSpr;
    std::string soundOffSpr;
    SwitchFace soundFace;  // the sound switch's button face
    // The music switch beside it, drawn the same way.
    Button* musicBtn = nullptr;
    Image* musicImage = nullptr;
    Text* musicSettingTxt = nullptr;
    std::string musicOnSpr;
    std::string musicOffSpr;
    SwitchFace musicFace;
    // The scene's screenshot share, which shareBtn starts (the button has no action of its own).
    ShareManager* share = nullptr;

    // Settings of the build.
    std::string supportMail;
    std::string privacyUrl;

    // Opens a new mail to the support team.
    void SendEmail();
    // Percent-encoding for a mail's subject and body: letters and digits kept, a space as %20,
    // a plus sign as %2B, every other byte of the UTF-8 text as %XX.
    static std::string MyEscapeURL(const std::string& url);
    // The mailto URL SendEmail opens.
    static std::string MailUrl(const std::string& address);

    void OnSoundChange();
    void OnSound();
    // Opens the login for a guest; logs a logged-in player out.
    void OnLogin();
    void DrawLogin();
    void OnMusicChange();
    void OnMusic();

protected:
    void OnStart() override;

private:
    void RestartEvent();

    Subscription login_, sound_, share_, email_, policy_, rate_, video_, tutorial_;
    Subscription soundStage_, loginDone_, loggedOut_, music_, musicStage_;
};

}  // namespace dl
