// The tutorial pager wraps round in both directions and remembers its page.
#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "panels/tutorial_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl::testing {
namespace {

class Tutorial : public BoardTest {
protected:
    TutorialController& tutor() {
        return *scene->root().FindDeep("TutorialPanel")->Get<TutorialController>();
    }
};

TEST_F(Tutorial, PagesWrapRoundBothWays) {
    TutorialController& t = tutor();
    // At least three pages are needed, because with two a step back and a step forward would land
    // on the same page.
    ASSERT_GE(t.sprs.size(), 3u);
    ASSERT_EQ(t.sprs.size(), t.strgs.size());
    const int pages = static_cast<int>(t.sprs.size());
    EXPECT_EQ(t.content->sprite, t.sprs[0]);
    EXPECT_EQ(t.contentTxt->text, t.strgs[0]);
    // One step back from page 0 must give the last page; with three pages, cur goes from 0 to 2.
    t.SwichTutor(-1);
    EXPECT_EQ(t.cur, pages - 1);
    EXPECT_EQ(t.content->sprite, t.sprs.back());
    EXPECT_EQ(t.contentTxt->text, t.strgs.back());
    t.SwichTutor(1);
    EXPECT_EQ(t.cur, 0);
    // From page 0, pages - 1 steps forward reach the last page without wrapping, and the one after
    // them wraps to 0.
    for (int i = 1; i < pages; ++i) t.SwichTutor(1);
    EXPECT_EQ(t.cur, pages - 1);
    t.SwichTutor(1);
    EXPECT_EQ(t.cur, 0);
}

TEST_F(Tutorial, OpensFromTheTapToPlayScreenOnThePageLastSeen) {
    TutorialController& t = tutor();
    runtime->Tap(CanvasOf(*scene->root().FindDeep("HowToPlay")));
    runtime->RunFor(1);
    ASSERT_TRUE(t.uiAnim->mainChild->activeSelf());
    EXPECT_EQ(GameController::currentSpawning, nullptr);  // the round did not start underneath
    runtime->Tap(CanvasOf(*scene->root().FindDeep("NextButton")));
    EXPECT_EQ(t.cur, 1);
    runtime->Tap(CanvasOf(t.closeButton->node()));
    runtime->RunFor(1);
    EXPECT_FALSE(t.uiAnim->mainChild->activeSelf());
    // Shown again directly, not by a tap: closing must have left cur at 1, and the text must still
    // match that page.
    t.uiAnim->DoShow();
    runtime->RunFor(1);
    EXPECT_EQ(t.cur, 1);
    EXPECT_EQ(t.contentTxt->text, t.strgs[1]);
}

}  // namespace
}  // namespace dl::testing
