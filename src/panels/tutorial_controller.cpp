/*
 * Steps a page index and redraws the picture and text from it, first when the panel is created.
 */
#include "panels/tutorial_controller.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void TutorialController::OnCreate() {
    ScreenBase::OnCreate();
    ShowPage();
}

void TutorialController::SwichTutor(int dir) {
    const int pages = static_cast<int>(sprs.size());
    if (pages == 0) return;
    cur += dir;
    // Any overshoot lands on an end page: with 5 pages, 4 + 1 gives 0 and 0 - 1 gives 4.
    if (cur >= pages) {
        cur = 0;
    } else if (cur < 0) {
        cur = pages - 1;
    }
    ShowPage();
}

void TutorialController::ShowPage() {
    if (cur < 0 || static_cast<size_t>(cur) >= sprs.size()) return;
    if (content) content->sprite = sprs[static_cast<size_t>(cur)];
    if (contentTxt && static_cast<size_t>(cur) < strgs.size())
        contentTxt->text = strgs[static_cast<size_t>(cur)];
}

}  // namespace dl
