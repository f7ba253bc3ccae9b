#include "feedback/ui_animation.h"

#include "feedback_fixture.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"

namespace dl::test {
namespace {

// A panel as the scenes author it: a cover image on the root, the content as its first child.
class UIAnimationTest : public FeedbackTest {
protected:
    UIAnimation& MakePanel(bool showAtStart = false, float timeDelay = 0) {
        Node& canvas = scene.CreateCanvas("Canvas", 0);
        scene.BeginAuthoring();
        Node& root = canvas.AddChild("Panel");
        root.MakeRect({1080, 1920});
        root.Add<Image>(Color{0, 0, 0, 0.5f});
        content = &root.AddChild("Content");
        content->MakeRect({800, 600});
        content->AddChild("Title").MakeRect({600, 100});
        UIAnimation& anim = root.Add<UIAnimation>();
        anim.showAtStart = showAtStart;
        anim.timeDelay = timeDelay;
        scene.EndAuthoring();
        cover = root.Get<Image>();
        return anim;
    }

    Node* content = nullptr;
    Image* cover = nullptr;
};

TEST_F(UIAnimationTest, CreationPicksContentAndCoverAndAppliesShowAtStart) {
    for (bool show : {false, true}) {
        UIAnimation& anim = MakePanel(show);
        EXPECT_EQ(anim.mainChild, content);
        EXPECT_EQ(anim.coverImg, cover);
        EXPECT_EQ(content->activeSelf(), show);
        EXPECT_EQ(cover->enabled(), show);
    }
}

TEST_F(UIAnimationTest, DoShowParksTheContentOutOfViewThenSlidesInWithOvershoot) {
    UIAnimation& anim = MakePanel();
    anim.node().SetPosition({3, 2});
    bool started = false;
    int done = 0;
    anim.DoShow([&] { started = true; }, [&] { ++done; });

    EXPECT_TRUE(started);
    EXPECT_TRUE(cover->enabled());
    EXPECT_FALSE(content->activeSelf());
    EXPECT_NEAR(anim.node().position().x, 0, 1e-5);
    EXPECT_NEAR(anim.node().position().y, 0, 1e-5);

    scene.Step(kFrame);  // the zero-length tween lands: visible, but at the hidden spot
    EXPECT_TRUE(content->activeSelf());
    EXPECT_FLOAT_EQ(content->position().x, -10);

    float maxX = -10;
    int frames = 1;
    while (done == 0 && frames < 120) {
        scene.Step(kFrame);
        ++frames;
        maxX = std::max(maxX, content->position().x);
    }
    EXPECT_EQ(done, 1);
    EXPECT_GT(maxX, 0.2f);  // out-back passes the centre before settling
    EXPECT_FLOAT_EQ(content->position().x, 0);
    // One frame parks, one frame for the delayed call, then 0.65 s of slide.
    EXPECT_NEAR(frames * kFrame, 0.65f + 2 * kFrame, 1.5f * kFrame);
}

TEST_F(UIAnimationTest, TheShowDelayRunsInRealTime) {
    UIAnimation& anim = MakePanel(false, 0.5f);
    Time::SetTimeScale(0.5f);
    anim.DoShow();
    StepSeconds(0.5f);
    // The call falls due in this frame; the slide starts in the next one. In scaled time the
    // wait would last a whole real second.
    EXPECT_FLOAT_EQ(content->position().x, -10);
    StepSeconds(2 * kFrame);
    EXPECT_GT(content->position().x, -10);
    Time::SetTimeScale(1);
}

TEST_F(UIAnimationTest, DoHideSlidesOutThenHidesContentAndCover) {
    UIAnimation& anim = MakePanel(true);
    int done = 0;
    anim.DoHide([&] {
        ++done;
        EXPECT_FALSE(content->activeSelf());  // hidden before the callback runs
        EXPECT_FALSE(cover->enabled());
    });
    float maxX = 0;
    for (int i = 0; i < 18; ++i) {
        scene.Step(kFrame);
        maxX = std::max(maxX, content->position().x);
    }
    EXPECT_GT(maxX, 0.2f);  // in-back pulls back before leaving
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(content->activeSelf());
    StepSeconds(0.4f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(content->position().x, -10);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FALSE(cover->enabled());

    // Shown again, the panel comes back to the centre.
    anim.DoShow();
    StepSeconds(1.0f);
    EXPECT_TRUE(content->activeSelf());
    EXPECT_TRUE(cover->enabled());
    EXPECT_FLOAT_EQ(content->position().x, 0);
}

TEST_F(UIAnimationTest, DoFadeOutTakesTheCoverFromOpaqueToClearInOneSecond) {
    UIAnimation& anim = MakePanel(true);
    int done = 0;
    anim.DoFadeOut([&] { ++done; });
    scene.Step(kFrame);
    EXPECT_EQ(cover->color.r, 1.f);
    EXPECT_NEAR(cover->color.a, 1.f, 0.05f);
    StepSeconds(0.5f - kFrame);
    EXPECT_GT(cover->color.a, 0.1f);
    EXPECT_LT(cover->color.a, 0.9f);
    EXPECT_EQ(done, 0);
    StepSeconds(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(cover->color.a, 0);
    EXPECT_TRUE(cover->enabled());  // the caller decides what happens next
    EXPECT_TRUE(content->activeSelf());
    EXPECT_FLOAT_EQ(content->position().x, 0);
}

}  // namespace
}  // namespace dl::test
