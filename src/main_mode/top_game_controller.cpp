/*
 * Slides one bar between its hidden height of 200 and local y 0, each way over
 * GameStatistic::timeMergeAnimation, and on the way in sets the icon and hint picked by index.
 */
#include "main_mode/top_game_controller.h"

#include "main_mode/game_statistic.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void TopGameController::OnStart() {
    if (itemTutor) itemTutor->SetLocalPosition({0, kHiddenY});
}

void TopGameController::DoShow(int type) {
    // Icon and hint are checked apart, so a type below 0 or past a list's end leaves the old
    // picture or text and the bar still slides in.
    if (type >= 0 && static_cast<size_t>(type) < iconSpr.size() && imgIcon)
        imgIcon->sprite = iconSpr[static_cast<size_t>(type)];
    if (type >= 0 && static_cast<size_t>(type) < tutorTxt.size() && txtTutor)
        txtTutor->text = tutorTxt[static_cast<size_t>(type)];
    if (itemTutor)
        scene().tweens().MoveY(*itemTutor, 0, GameStatistic::timeMergeAnimation, Space::Local);
}

void TopGameController::DoHide() {
    if (itemTutor)
        scene().tweens().MoveY(*itemTutor, kHiddenY, GameStatistic::timeMergeAnimation,
                               Space::Local);
}

}  // namespace dl
