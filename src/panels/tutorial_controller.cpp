/*
 * Keeps a working set of pages, copied from the chosen game's set, and an index into it; paging,
 * switching games and opening all end in one redraw that brings picture, text, dots and buttons in
 * line with that index. Play hides the panels and, if the opener asked for it, passes the tap on
 * to the start button.
 */
#include "panels/tutorial_controller.h"

#include "feedback/ui_animation.h"
#include "main_mode/play_mode.h"
#include "panels/start_btn_controller.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {

void TutorialController::OnCreate() {
    ScreenBase::OnCreate();
    ShowPage();
}

void TutorialController::OnStart() {
    for (int m = 0; m < static_cast<int>(modeTabs.size()); ++m)
        if (modeTabs[static_cast<size_t>(m)])
            buttons_.push_back(
                modeTabs[static_cast<size_t>(m)]->onClick.Join([this, m] { ShowMode(m); }));
    if (playBtn) buttons_.push_back(playBtn->onClick.Join([this] { Play(); }));
    // Skipped once Open has picked a game, and when the main mode has no pages, so that pages set
    // directly in sprs stay.
    if (!modePages[0].sprs.empty() && shownMode_ < 0) ShowMode(PlayMode::mode);
}

void TutorialController::SwichTutor(int dir) {
    const int pages = static_cast<int>(sprs.size());
    if (pages == 0) return;
    // With 4 pages, +1 from page 3 gives 4 and wraps to 0; -1 from page 0 wraps to 3.
    cur += dir;
    if (cur >= pages) {
        cur = 0;
    } else if (cur < 0) {
        cur = pages - 1;
    }
    ShowPage();
}

void TutorialController::ShowMode(int mode) {
    if (mode < 0 || static_cast<size_t>(mode) >= modePages.size()) return;
    // shownMode_ starts at -1, so the first valid call loads its set.
    if (mode != shownMode_) {
        shownMode_ = mode;
        sprs = modePages[static_cast<size_t>(mode)].sprs;
        strgs = modePages[static_cast<size_t>(mode)].strgs;
        cur = 0;
    }
    for (size_t m = 0; m < modeTabFaces.size(); ++m)
        if (modeTabFaces[m])
            modeTabFaces[m]->color = static_cast<int>(m) == mode ? tabOnColor : tabOffColor;
    ShowPage();
}

void TutorialController::Open(UIAnimation* from, bool startsRound) {
    openedFrom_ = from;
    startsRound_ = startsRound;
    // The pager keeps its page while it teaches the same game.
    ShowMode(PlayMode::mode);
    if (uiAnim) uiAnim->DoShow();
}

void TutorialController::Play() {
    if (uiAnim) uiAnim->DoHide();
    if (openedFrom_) openedFrom_->DoHide();
    // A tap makes the start button non-interactable, so a round already under way is not started
    // again from here.
    if (startsRound_)
        if (StartBtnController* start = StartBtnController::instance)
            if (start->tapToPlayBtn && start->tapToPlayBtn->interactable) start->OnTap();
    openedFrom_ = nullptr;
    startsRound_ = false;
}

void TutorialController::ShowPage() {
    // An empty set leaves everything as last drawn.
    if (cur < 0 || static_cast<size_t>(cur) >= sprs.size()) return;
    if (content) content->sprite = sprs[static_cast<size_t>(cur)];
    if (contentTxt && static_cast<size_t>(cur) < strgs.size())
        contentTxt->text = strgs[static_cast<size_t>(cur)];
    // The dots of this set, centred in their row; the rest hidden.
    const float middle = (static_cast<float>(sprs.size()) - 1) / 2;
    // Three pages give a middle of 1, so at spacing 50 the dots sit at -50, 0 and 50.
    for (size_t i = 0; i < dots.size(); ++i) {
        if (!dots[i]) continue;
        Node& dot = dots[i]->node();
        dot.SetActive(i < sprs.size());
        dot.SetAnchoredPosition(
            {(static_cast<float>(i) - middle) * dotSpacing, dot.anchoredPosition().y});
        dots[i]->color = static_cast<int>(i) == cur ? dotOnColor : dotOffColor;
    }
    const bool last = static_cast<size_t>(cur) + 1 == sprs.size();
    if (nextBtn) nextBtn->node().SetActive(!last);
    if (playBtn) playBtn->node().SetActive(last);
}

}  // namespace dl
