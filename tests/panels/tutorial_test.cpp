// The tutorial pager: it wraps round in both directions, remembers its page, teaches the game in
// play with a dot per page, and its last page leads to play.
#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "main_mode/play_mode.h"
#include "panels/tutorial_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl::testing {
namespace {

// Drives the tutorial through taps on nodes found by name, as a player would, and reads the
// controller's public fields to check the result.
class Tutorial : public BoardTest {
protected:
    TutorialController& tutor() {
        return *scene->root().FindDeep("TutorialPanel")->Get<TutorialController>();
    }
    // The tap is sent to a position, not to the node, so a hidden node must fail here; otherwise
    // the tap would land on whatever else lies at that spot.
    void TapNamed(const char* name) {
        Node* n = scene->root().FindDeep(name);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(n->activeInHierarchy()) << name << " is hidden";
        runtime->Tap(CanvasOf(*n));
    }
    bool Visible(const char* name) { return scene->root().FindDeep(name)->activeInHierarchy(); }
    // The dots shown, and which of them is lit.
    int DotsShown() {
        // Counts only dots active in the hierarchy, because the controller's list may hold more
        // dots than the current mode has pages.
        int n = 0;
        for (Image* dot : tutor().dots) n += dot->node().activeInHierarchy() ? 1 : 0;
        return n;
    }
    // Index of the first dot in the lit colour, or -1 when none has it.
    int LitDot() {
        for (size_t i = 0; i < tutor().dots.size(); ++i)
            if (tutor().dots[i]->color == tutor().dotOnColor) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(Tutorial, PagesWrapRoundBothWays) {
    TutorialController& t = tutor();
    // Three pages are the least that tell the directions apart: with two, a step back and a step
    // forward from page 0 land on the same page.
    ASSERT_GE(t.sprs.size(), 3u);
    ASSERT_EQ(t.sprs.size(), t.strgs.size());
    const int pages = static_cast<int>(t.sprs.size());
    EXPECT_EQ(t.content->sprite, t.sprs[0]);
    EXPECT_EQ(t.contentTxt->text, t.strgs[0]);
    t.SwichTutor(-1);
    EXPECT_EQ(t.cur, pages - 1);
    EXPECT_EQ(t.content->sprite, t.sprs.back());
    EXPECT_EQ(t.contentTxt->text, t.strgs.back());
    t.SwichTutor(1);
    EXPECT_EQ(t.cur, 0);
    // With 4 pages this steps through 1, 2 and 3, so the next step is the one that wraps to 0.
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
    EXPECT_EQ(GameController::instance->blockInPlay().current,
              nullptr);  // the round did not start underneath
    runtime->Tap(CanvasOf(*scene->root().FindDeep("NextButton")));
    EXPECT_EQ(t.cur, 1);
    runtime->Tap(CanvasOf(t.closeButton->node()));
    runtime->RunFor(1);
    EXPECT_FALSE(t.uiAnim->mainChild->activeSelf());
    // Shown directly this time, with no tap that picks a page, so the page checked below is the
    // one kept from before closing.
    t.uiAnim->DoShow();
    runtime->RunFor(1);
    EXPECT_EQ(t.cur, 1);
    EXPECT_EQ(t.contentTxt->text, t.strgs[1]);
}

TEST_F(Tutorial, TeachesTheGameInPlayWithADotPerPageAndPlayOnTheLast) {
    struct Case {
        int mode;
        size_t pages;
        const char* firstPicture;
    };
    // The main mode comes last on purpose: the mode stays set after the loop, which makes the
    // advance pages the other game's in the tab check below.
    for (const Case& c : {Case{PlayMode::kAdvance, 5, "ui/tutorial_adv_drag.svg"},
                          Case{PlayMode::kMain, 4, "ui/tutorial_drop.svg"}}) {
        SCOPED_TRACE(c.mode);
        PlayMode::mode = c.mode;
        TapNamed("HowToPlay");
        runtime->RunFor(1);
        TutorialController& t = tutor();
        ASSERT_TRUE(t.uiAnim->mainChild->activeSelf());
        ASSERT_EQ(t.sprs.size(), c.pages);
        EXPECT_EQ(t.content->sprite, c.firstPicture);
        EXPECT_EQ(DotsShown(), static_cast<int>(c.pages));
        // Stops one short of the last page: with 5 pages it checks dots 0 to 3, taps four times
        // and ends on page 4.
        for (size_t page = 0; page + 1 < c.pages; ++page) {
            EXPECT_EQ(LitDot(), static_cast<int>(page));
            EXPECT_FALSE(Visible("PlayButton"));
            TapNamed("NextButton");
        }
        EXPECT_EQ(LitDot(), static_cast<int>(c.pages) - 1);
        EXPECT_FALSE(Visible("NextButton")) << "the last page leads to play";
        EXPECT_TRUE(Visible("PlayButton"));
        // Closes on the page before the last, so the next case also shows that a change of mode
        // starts again at dot 0.
        TapNamed("PreviousButton");
        EXPECT_TRUE(Visible("NextButton"));
        runtime->Tap(CanvasOf(t.closeButton->node()));
        runtime->RunFor(1);
    }
    // The other game's pages are a tab away, from their first page.
    TapNamed("HowToPlay");
    runtime->RunFor(1);
    TapNamed("AdvanceTab");
    EXPECT_EQ(tutor().content->sprite, "ui/tutorial_adv_drag.svg");
    EXPECT_EQ(tutor().cur, 0);
    EXPECT_EQ(DotsShown(), 5);
    TapNamed("ClassicTab");
    EXPECT_EQ(tutor().sprs.size(), 4u);
}

TEST_F(Tutorial, PlayOnTheLastPageStartsTheRoundWaitingBehind) {
    TapNamed("HowToPlay");
    runtime->RunFor(1);
    while (Visible("NextButton")) TapNamed("NextButton");
    // One tap has to do two things: put the panel away and start the round. The 3 seconds leave
    // time for the slide and for the first block.
    TapNamed("PlayButton");
    runtime->RunFor(3);
    EXPECT_FALSE(tutor().uiAnim->mainChild->activeSelf());
    EXPECT_NE(GameController::instance->blockInPlay().current, nullptr) << "the round started";
}

}  // namespace
}  // namespace dl::testing
