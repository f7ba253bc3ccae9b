// Steering the block in play with the pointer and the keys: the height rule, one lane at a time
// while dragging, drops, and the full-lane rules.
#include "app/board_builders.h"
#include "feedback/ui_animation.h"
#include "main_mode/board_fixture.h"
#include "panels/start_btn_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"

namespace dl::testing {
namespace {

class LaneInput : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The tap-to-play cover lies over the lanes between rounds; these tests play a round.
        StartBtnController::instance->InactiveBtn();
    }
    Vec2 LaneCentre(int i) { return CanvasOf(lane(i).node()); }
    float FallingX() {
        return GameController::instance->blockInPlay().current->node().position().x;
    }
    float LaneX(int i) { return lane(i).node().position().x; }
    // Puts the block in play at a board-frame height, as if it had sunk there.
    void SinkTo(float y) {
        Node& n = GameController::instance->blockInPlay().current->node();
        n.SetAnchoredPosition({n.anchoredPosition().x, y});
    }
};

TEST_F(LaneInput, PressTakesALaneOnlyWhenTheBlockIsOverItsStack) {
    Stack(1, {2, 4, 8});  // top block at lane-frame y = -180: the block must be above y = 0
    struct Case {
        float y;
        bool taken;
    };
    for (const Case& c : {Case{-10, false}, Case{10, true}}) {
        Spawn(2, 16);
        SinkTo(c.y);
        runtime->PointerDown(LaneCentre(1));
        runtime->PointerUp(LaneCentre(1));
        EXPECT_EQ(gc().currentLane, c.taken ? 1 : 2) << "at y " << c.y;
        EXPECT_FLOAT_EQ(FallingX(), LaneX(c.taken ? 1 : 2)) << "at y " << c.y;
        EXPECT_TRUE(Played("button_click"));  // the press clicks either way
        Settle();
        runtime->RunFor(0.6f);  // the cover's lock after the chain
    }
}

TEST_F(LaneInput, PressMovesTheBlockToAnyLaneAndAnEmptyLaneIsAlwaysTaken) {
    Spawn(0, 2);
    runtime->PointerDown(LaneCentre(4));
    EXPECT_EQ(gc().currentLane, 4);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(4));
    EXPECT_TRUE(GameController::instance->blockInPlay()
                    .current->check);  // a touch during the grow-in starts the fall
    runtime->PointerUp(LaneCentre(4));
    Settle();
    runtime->RunFor(0.6f);

    // With no block in play, pressing an empty lane chooses where the next one appears.
    scene->Destroy(GameController::instance->blockInPlay().current->node());
    GameController::instance->blockInPlay().current = nullptr;
    runtime->PointerDown(LaneCentre(1));
    runtime->PointerUp(LaneCentre(1));
    EXPECT_EQ(gc().currentLane, 1);
    EXPECT_EQ(gc().CurerentLane, &lane(1));
}

TEST_F(LaneInput, DraggingMovesOneLaneAtATimeAndStopsAtAHigherStack) {
    Stack(0, {2, 4, 8, 16, 32});  // lane 0 reaches row 4
    Spawn(2, 2);
    runtime->PointerDown(LaneCentre(2));
    runtime->PointerMove(LaneCentre(4));  // two lanes away: ignored
    EXPECT_EQ(gc().currentLane, 2);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(2));
    runtime->PointerMove(LaneCentre(3));
    EXPECT_EQ(gc().currentLane, 3);
    runtime->PointerMove(LaneCentre(4));
    EXPECT_EQ(gc().currentLane, 4);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(4));

    // Back to lane 1, then lane 0 is a wall once the block has sunk below its top.
    runtime->PointerMove(LaneCentre(3));
    runtime->PointerMove(LaneCentre(2));
    runtime->PointerMove(LaneCentre(1));
    SinkTo(300);  // lane 0's top is at 180: the block would need to be above 360
    runtime->PointerMove(LaneCentre(0));
    EXPECT_EQ(gc().currentLane, 1);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(1));
}

TEST_F(LaneInput, ReleaseDropsFastAndTheCoverHoldsThroughTheChain) {
    Put(2, 4);
    Block& b = Spawn(2, 4);
    runtime->PointerDown(LaneCentre(2));
    runtime->PointerUp(LaneCentre(2));
    EXPECT_FLOAT_EQ(b.speed, GameStatistic::dropDownSpeed);
    EXPECT_TRUE(b.checkTarget);
    EXPECT_TRUE(b.checkParticle);
    EXPECT_TRUE(gc().cover->enabled());
    // Touches meet the cover; and even without it a dropped block keeps its lane.
    runtime->PointerDown(LaneCentre(3));
    EXPECT_EQ(gc().currentLane, 2);
    runtime->PointerUp(LaneCentre(3));
    ASSERT_EQ(GameController::instance->blockInPlay().current, &b);
    gc().blockInPlay().OnLanePointerDown(lane(3));
    EXPECT_EQ(gc().currentLane, 2);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(2));
    Settle();
    EXPECT_EQ(Values(2), (std::vector<int32_t>{8}));
    EXPECT_TRUE(gc().cover->enabled());  // re-armed at the chain's end, off half a second later
    runtime->RunFor(0.55f);
    EXPECT_FALSE(gc().cover->enabled());
}

TEST_F(LaneInput, AFullLaneRefusesAnotherValueAndLocksBriefly) {
    Stack(2, {2, 4, 2, 4, 2, 4});
    Block& b = Spawn(2, 8);
    runtime->PointerDown(LaneCentre(2));
    runtime->PointerUp(LaneCentre(2));
    EXPECT_FALSE(b.checkTarget);
    EXPECT_FLOAT_EQ(b.speed, kBlockFallSpeed);
    EXPECT_TRUE(gc().cover->enabled());
    runtime->RunFor(0.55f);
    EXPECT_FALSE(gc().cover->enabled());
    // It waits at the entry row, still in play, until moved elsewhere.
    runtime->RunFor(2);
    EXPECT_EQ(GameController::instance->blockInPlay().current, &b);
    EXPECT_NEAR(b.GetAnchorY(), b.targetList[6] + blockSize() / 2, 0.5f);
    EXPECT_EQ(lane(2).allBlocks.size(), 6u);
    runtime->PointerDown(LaneCentre(3));
    runtime->PointerUp(LaneCentre(3));
    Settle();
    EXPECT_EQ(Values(3), (std::vector<int32_t>{8}));
}

TEST_F(LaneInput, AFullLaneTakesTheSameValueAsItsSeventhBlock) {
    Stack(2, {2, 4, 2, 4, 2, 4});
    Spawn(2, 4);
    runtime->PointerDown(LaneCentre(2));
    runtime->PointerUp(LaneCentre(2));
    // The frame it lands it is the lane's seventh block; the merge that follows takes one away.
    for (int i = 0; i < 60 && GameController::instance->blockInPlay().current; ++i) runtime->Step();
    const size_t sizeAtLanding = lane(2).allBlocks.size();
    const int32_t rowAtLanding = sizeAtLanding ? lane(2).allBlocks.back()->id : -1;
    Settle();
    EXPECT_EQ(sizeAtLanding, 7u);
    EXPECT_EQ(rowAtLanding, 6);
    EXPECT_EQ(Values(2), (std::vector<int32_t>{2, 4, 2, 4, 2, 8}));
}

TEST_F(LaneInput, KeysSteerLikeADragAndDropLikeARelease) {
    Stack(4, {2, 4, 8, 16, 32});
    Block& b = Spawn(2, 2);
    runtime->Step();
    runtime->PressKey(Key::Right);
    EXPECT_EQ(gc().currentLane, 3);
    EXPECT_FLOAT_EQ(FallingX(), LaneX(3));
    SinkTo(300);
    runtime->PressKey(Key::Right);  // lane 4 is a wall at this height
    EXPECT_EQ(gc().currentLane, 3);
    runtime->PressKey(Key::Left);
    runtime->PressKey(Key::Left);
    runtime->PressKey(Key::Left);
    runtime->PressKey(Key::Left);  // past the edge: nothing
    EXPECT_EQ(gc().currentLane, 0);
    runtime->PressKey(Key::Space);
    EXPECT_TRUE(b.checkTarget);
    Settle();
    EXPECT_EQ(Values(0), (std::vector<int32_t>{2}));

    // While the cover is on the keys do nothing, like touches.
    Block& next = Spawn(2, 4);
    gc().EnableAndDonotHide();
    runtime->PressKey(Key::Left);
    runtime->PressKey(Key::Down);
    EXPECT_EQ(gc().currentLane, 2);
    EXPECT_FALSE(next.checkTarget);
}

TEST_F(LaneInput, PPausesLikeThePauseButtonWhenThereIsAPausePanel) {
    Spawn(2, 2);
    runtime->RunFor(0.6f);
    UIAnimation* panel = gc().pauseAnim;
    gc().pauseAnim = nullptr;
    runtime->PressKey(Key::P);  // nothing to pause into
    EXPECT_FALSE(GameController::instance->isGamePause);
    if (!panel) {
        Node& root = layout.panelCanvas->AddChild("TestPausePanel");
        root.MakeRect({0, 0}).rect().Stretch();
        root.Add<Image>(Color::White());
        root.AddChild("Content").MakeRect({100, 100});
        panel = &root.Add<UIAnimation>();
    }
    gc().pauseAnim = panel;
    gc().pauseBtn->node().SetActive(true);

    // A "p" typed into a focused text field is text, not a pause.
    Node& fieldNode = layout.panelCanvas->AddChild("TestField");
    fieldNode.MakeRect({300, 80});
    InputField& field = fieldNode.Add<InputField>();
    field.Focus();
    runtime->PressKey(Key::P);
    EXPECT_FALSE(GameController::instance->isGamePause);
    runtime->scene().Destroy(fieldNode);
    runtime->Step(1);
    ASSERT_FALSE(InputField::AnyFocused());

    runtime->PressKey(Key::P);
    EXPECT_TRUE(GameController::instance->isGamePause);
    EXPECT_TRUE(panel->coverImg->enabled());
}

TEST_F(LaneInput, AnEmptyLaneLandsTheBlockInRowZero) {
    Drop(1, 2);
    ASSERT_EQ(lane(1).allBlocks.size(), 1u);
    const Block& b = *lane(1).allBlocks[0];
    EXPECT_EQ(b.id, 0);
    EXPECT_NEAR(b.GetAnchorY(), blockSize() * (0.5f - GameStatistic::TotalLine / 2.f), 0.01f);
    EXPECT_EQ(b.node().parent()->Get<Lane>(), &lane(1));
}

}  // namespace
}  // namespace dl::testing
