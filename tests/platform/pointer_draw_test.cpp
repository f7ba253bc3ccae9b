// Pointer dispatch, drawing order and the world/canvas conversions.
#include <gtest/gtest.h>

#include "platform/core/pointer_handler.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_renderer.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

// Logs each pointer event as "<node> down|enter|up". The log pointer has to be set before an event
// arrives, as the handlers use it unchecked.
class Target : public Component, public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEvent&) override { log->push_back(node().name() + " down"); }
    void OnPointerEnter(const PointerEvent&) override { log->push_back(node().name() + " enter"); }
    void OnPointerUp(const PointerEvent&) override { log->push_back(node().name() + " up"); }
};

class PointerTest : public ::testing::Test {
protected:
    // canvas refers to a node made by scene, so scene must stay declared before it: members are
    // initialised in the order of declaration.
    PointerTest() : canvas(scene.CreateCanvas("Canvas", 0)) {}
    Node& Square(const std::string& name, Vec2 at, Node* parent = nullptr) {
        Node& n = (parent ? *parent : canvas).AddChild(name);
        n.MakeRect({100, 100});
        n.SetAnchoredPosition(at);
        // The image takes part in hit testing, as the cover further down shows: it blocks presses
        // while its image is enabled and lets them through once it is not.
        n.Add<Image>();
        n.Add<Target>().log = &log;
        return n;
    }
    Scene scene;
    Node& canvas;
    std::vector<std::string> log;
};

TEST_F(PointerTest, UpGoesToThePressedTargetAndEnterOnlyWhileHeld) {
    Square("left", {-200, 0});
    Square("right", {200, 0});
    scene.QueuePointerMove({200, 0});  // not held: no enter
    scene.QueuePointerDown({-200, 0});
    scene.QueuePointerMove({200, 0});
    scene.QueuePointerUp({200, 0});
    // One step handles the whole queue in order. The first move comes before the press and leaves
    // no entry; the release goes to "left" although the pointer is over "right" by then.
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"left down", "right enter", "left up"}));
}

// A drag that polls the pointer each frame learns of the release in the frame it happened.
TEST_F(PointerTest, TheReleaseIsSeenInTheFrameItHappensOnly) {
    // Nothing lies under the pointer here: its state is kept whether or not a target is hit.
    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_TRUE(scene.pointer().held());
    EXPECT_FALSE(scene.pointer().releasedThisFrame());
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_FALSE(scene.pointer().held());
    EXPECT_TRUE(scene.pointer().releasedThisFrame());
    // A step without new events is enough to clear the release flag.
    scene.Step(kFrame);
    EXPECT_FALSE(scene.pointer().releasedThisFrame());
}

TEST_F(PointerTest, TopmostTargetWinsAndACoverBlocksWhatLiesBelow) {
    Square("below", {0, 0});
    Square("above", {0, 0});  // later sibling: drawn and hit on top
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"above down", "above up"}));

    log.clear();
    Node& cover = canvas.AddChild("cover");
    // The cover spans the full 1080 by 1920 canvas and has no Target, so the events it catches
    // leave no trace in the log.
    cover.MakeRect({1080, 1920});
    cover.Add<Image>(Color::Clear());  // transparent, still blocks
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_TRUE(log.empty());

    cover.Get<Image>()->SetEnabled(false);
    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"above down"}));
}

TEST_F(PointerTest, SortingOrderBeatsHierarchyOrder) {
    Node& high = scene.CreateCanvas("High", 5);
    Square("front", {0, 0}, &high);
    Square("back", {0, 0});  // later in the hierarchy but on the lower canvas
    scene.QueuePointerDown({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"front down"}));

    // The draw list runs from back to front, so what is drawn last is also what the pointer hits
    // first. The canvases add no items of their own.
    const auto items = scene.CollectDrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front().node->name(), "back");
    EXPECT_EQ(items.back().node->name(), "front");
}

TEST_F(PointerTest, ButtonClicksOnlyWhenReleasedOverItself) {
    Node& b = canvas.AddChild("button");
    b.MakeRect({200, 100});
    b.Add<Image>();
    Button& button = b.Add<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    // Two complete presses go into one step. The first ends at (50, 10), still inside the 200 by
    // 100 button, and the second far outside, so only one counts.
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerUp({50, 10});
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerUp({500, 500});  // slid off
    scene.Step(kFrame);
    EXPECT_EQ(clicks, 1);
    // The flag is read when the input is handled, so it works on a button that has already been
    // used.
    button.interactable = false;
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerUp({0, 0});
    scene.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST(ViewportTest, ConversionsRoundTripAndLetterbox) {
    // This window has exactly the shape of the canvas, so there are no bars and one pixel is one
    // canvas unit. Screen y grows downwards and world y upwards: the top edge is 960 pixels above
    // the centre, and 960 / 150 = 6.4.
    const Viewport tall(1080, 1920);
    EXPECT_EQ(tall.area().xMin, 0);
    EXPECT_NEAR(tall.ScreenToWorld({540, 960}).x, 0, 1e-5);
    EXPECT_NEAR(tall.ScreenToWorld({540, 0}).y, 6.4f, 1e-4);
    EXPECT_NEAR(tall.ScreenToCanvas({1080, 1920}).x, 540, 1e-3);
    EXPECT_NEAR(tall.ScreenToCanvas({1080, 1920}).y, -960, 1e-3);

    const Viewport wide(1920, 1080);  // landscape window: bars left and right
    // The canvas is scaled by 1080 / 1920 = 0.5625 to a width of 607.5 pixels, which leaves a bar
    // of 656.25 on each side.
    EXPECT_GT(wide.area().xMin, 0);
    EXPECT_EQ(wide.area().yMin, 0);
    // (3.6, -6.4) is the lower right corner of the visible world, since 540 / 150 = 3.6; the
    // others are the centre and a point in between.
    for (Vec2 p : {Vec2{0, 0}, Vec2{3.6f, -6.4f}, Vec2{-1.25f, 2.5f}}) {
        const Vec2 back = wide.ScreenToWorld(wide.WorldToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-4);
        EXPECT_NEAR(back.y, p.y, 1e-4);
        const Vec2 c = Viewport::WorldToCanvas(p);
        EXPECT_NEAR(Viewport::CanvasToWorld(c).x, p.x, 1e-5);
    }
}

TEST(RectTest, CanvasNodesLiveInWorldUnitsAtOneHundredFiftyPerUnit) {
    Scene scene;
    Node& canvas = scene.CreateCanvas("Canvas", 0);
    Node& panel = canvas.AddChild("panel");
    panel.MakeRect({300, 300});
    panel.SetAnchoredPosition({150, -300});
    // Anchored positions are in canvas units and position() is in world units: 150 / 150 = 1 and
    // -300 / 150 = -2. The way back gives -10 * 150 = -1500.
    EXPECT_NEAR(panel.position().x, 1, 1e-5);
    EXPECT_NEAR(panel.position().y, -2, 1e-5);
    panel.SetPosition({-10, 0});  // a hidden panel far to the left
    EXPECT_NEAR(panel.anchoredPosition().x, -1500, 1e-3);

    Node& fill = panel.AddChild("fill");
    fill.rect().Stretch();
    // Equal offsets at both corners move the stretched rect without resizing it, so it keeps the
    // panel's 300 by 300. localPosition() stays in canvas units, hence 75 and not 0.5.
    fill.rect().SetOffsets({0, 75}, {0, 75});  // shifted up by half a block
    EXPECT_EQ(fill.RectSize(), (Vec2{300, 300}));
    EXPECT_NEAR(fill.localPosition().y, 75, 1e-4);
}

}  // namespace
}  // namespace dl
