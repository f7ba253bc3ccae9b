/*
 * Holds the splash for timeIntro seconds with the panel queue stopped behind it, then fades it,
 * starts the music, logs in a remembered player and destroys the node, whose OnDestroy lets the
 * queue go on.
 */
#include "menus/intro_img.h"

#include "feedback/audio_manager.h"
#include "feedback/ui_animation.h"
#include "menus/panel_queue.h"
#include "menus/policy.h"
#include "online/log_in.h"
#include "online/login_cotroller.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

void IntroImg::OnStart() {
    if (policyScreen) policyScreen->Init();
    node().SetPosition({0, 0});
    if (PanelQueue* queue = PanelQueue::instance) {
        queue->Hold();
        // Remembered so that OnDestroy releases only a hold this splash took.
        holding_ = true;
    }
    Delay(timeIntro, [this] {
        auto gone = [this] {
            AudioManager::PlayMusicBackground();
            // A remembered player is logged in as the game comes up (a guest if that fails).
            if (LoginCotroller* login = LoginCotroller::instance; login && login->logIn)
                login->logIn->LoginRemembered();
            scene().Destroy(node());
        };
        // Without an animation the same closing steps run at once.
        if (uiAnim) {
            uiAnim->DoFadeOut(gone);
        } else {
            gone();
        }
    });
}

void IntroImg::OnDestroy() {
    if (holding_ && PanelQueue::instance) PanelQueue::instance->Release();
}

}  // namespace dl
