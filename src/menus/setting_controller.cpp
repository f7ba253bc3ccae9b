/*
 * Wires the settings buttons and keeps the login, sound and music rows in step with the state they
 * show. That state lives in Manager and AudioManager, not here: a tap asks them for a change, and
 * their events lead back to the matching draw method. Each row is also drawn once at start, since
 * the events only tell of later changes. Buttons and panels that are not set are skipped.
 */
#include "menus/setting_controller.h"

#include "ads/kestrel_ads_initialize.h"
#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "menus/share_manager.h"
#include "online/manager.h"
#include "panels/tutorial_controller.h"
#include "platform/services/system_services.h"
#include "platform/services/url_escape.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void SettingController::OnStart() {
    RestartEvent();
}

void SettingController::RestartEvent() {
    // The close button is wired by the screen base.
    auto show = [](UIAnimation* panel) {
        if (panel) panel->DoShow();
    };
    if (loginBtn) login_ = loginBtn->onClick.Join([this] { OnLogin(); });
    // The label follows the events rather than the tap, because a login ends some time after its
    // panel opens and a logout can also start outside this panel.
    loginDone_ = Manager::ActionOnLoginDone.Join([this] { DrawLogin(); });
    loggedOut_ = Manager::ActionOnLogOut.Join([this] { DrawLogin(); });
    DrawLogin();
    if (soundBtn) sound_ = soundBtn->onClick.Join([this] { OnSound(); });
    if (shareBtn)
        share_ = shareBtn->onClick.Join([this] {
            if (share) share->Share();
        });
    if (emailBtn) email_ = emailBtn->onClick.Join([this] { SendEmail(); });
    if (viewPolicyBtn)
        policy_ = viewPolicyBtn->onClick.Join([this] { SystemServices::OpenUrl(privacyUrl); });
    if (rateBtn) rate_ = rateBtn->onClick.Join([this, show] { show(rateCtrl); });
    if (watchVideo)
        video_ = watchVideo->onClick.Join([] {
            // Looked up at the moment of the tap, not at start, so it does not matter which of the
            // two starts first; with no instance the tap does nothing.
            if (KestrelAdsInitialize* ads = KestrelAdsInitialize::instance)
                ads->ShowRewardedVideo(RewardType::BonusStar);
        });
    if (turoialBtn)
        tutorial_ = turoialBtn->onClick.Join([this, show] {
            if (tutorial) {
                // The pager is handed this panel's own animation, so it can close the settings as
                // well. Without a pager the plain tutorial panel slides in over them.
                tutorial->Open(uiAnim);
            } else {
                show(tutorAnim);
            }
        });
    if (musicBtn) music_ = musicBtn->onClick.Join([this] { OnMusic(); });
    OnSoundChange();
    OnMusicChange();
    soundStage_ = AudioManager::OnSoundStageChange.Join([this] { OnSoundChange(); });
    musicStage_ = AudioManager::OnMusicStageChange.Join([this] { OnMusicChange(); });
}

void SettingController::OnLogin() {
    if (Manager::isLogedIn) {
        // Nothing is redrawn here; the label changes when ActionOnLogOut reaches DrawLogin.
        Manager::LogOut();
    } else if (loginAnim) {
        loginAnim->DoShow();
    }
}

void SettingController::DrawLogin() {
    if (loginTxt) loginTxt->text = Manager::isLogedIn ? kLogOutText : kLogInText;
    if (loginImage) loginImage->sprite = Manager::isLogedIn ? logOutSpr : logInSpr;
}

void SettingController::OnSoundChange() {
    // Stage 0 means sound on and any other value off, the reverse of what a plain flag would
    // suggest.
    const bool off = AudioManager::SoundStage() != 0;
    if (soundImage) soundImage->sprite = off ? soundOffSpr : soundOnSpr;
    if (soundSettingTxt) soundSettingTxt->text = off ? kSoundOffText : kSoundOnText;
    soundFace.Draw(!off);
}

void SettingController::OnSound() {
    // The advance mode's effects follow this setting (and store their own key).
    AudioManager::SetSoundStage(AudioManager::SoundStage() == 0 ? 1 : 0);
}

void SettingController::OnMusicChange() {
    const bool on = AudioManager::musicOn();
    if (musicImage) musicImage->sprite = on ? musicOnSpr : musicOffSpr;
    if (musicSettingTxt) musicSettingTxt->text = on ? kMusicOnText : kMusicOffText;
    musicFace.Draw(on);
}

void SettingController::OnMusic() {
    // Music stages run the same way as the sound ones: while music is on this stores 1 to turn it
    // off, otherwise 0 to turn it on.
    AudioManager::SetMusicStage(AudioManager::musicOn() ? 1 : 0);
}

std::string SettingController::MyEscapeURL(const std::string& url) {
    // The common URL escape already writes a space as %20 and a plus sign as %2B, which is
    // what a mail client expects of a mailto subject and body.
    return UrlEscape(url);
}

std::string SettingController::MailUrl(const std::string& address) {
    // Only the subject and body are escaped; the question mark, equals signs and ampersand must
    // stay literal, as they separate the fields. The subject "My Subject" gives
    // ?subject=My%20Subject. The address goes in as it stands, so it must already be valid in a
    // URL.
    return "mailto:" + address + "?subject=" + MyEscapeURL(kMailSubject) +
           "&body=" + MyEscapeURL(kMailBody);
}

void SettingController::SendEmail() {
    SystemServices::OpenUrl(MailUrl(supportMail));
}

}  // namespace dl
