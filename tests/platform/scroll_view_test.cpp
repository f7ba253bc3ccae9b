// The scrolled area: dragging, clamping, normalised positions and the horizontal pager.
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() : canvas(scene.CreateCanvas("Canvas", 0)) {}
    // A 400 x 400 viewport at the canvas centre around content of the given size.
    ScrollView& Make(Vec2 contentSize) {
        Node& root = canvas.AddChild("Scroll");
        root.MakeRect({400, 400});
        Node& viewport = root.AddChild("Viewport");
        viewport.MakeRect({400, 400});
        viewport.Add<RectMask>();
        viewport.Add<Image>(Color::Clear());
        content = &viewport.AddChild("Content");
        content->MakeRect(contentSize);
        Node& row = content->AddChild("Row");  // rows are raycast images without handlers
        row.MakeRect({400, 100});
        row.Add<Image>();
        ScrollView& s = root.Add<ScrollView>();
        s.viewport = &viewport;
        s.content = content;
        return s;
    }
    void Drag(Vec2 from, Vec2 to) {
        scene.QueuePointerDown(from);
        scene.QueuePointerMove(to);
        scene.QueuePointerUp(to);
        scene.Step(kFrame);
    }
    // The content's edges in the viewport's units.
    float Bottom() const { return content->localPosition().y + content->LocalRect().yMin; }
    float Left() const { return content->localPosition().x + content->LocalRect().xMin; }
    void Run(float seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i) scene.Step(kFrame);
    }
    Scene scene;
    Node& canvas;
    Node* content = nullptr;
};

TEST_F(ScrollViewTest, DraggingScrollsTheContentInsideItsLimits) {
    ScrollView& view = Make({400, 1000});
    view.SetVerticalNormalizedPosition(1);  // the top of the list
    EXPECT_FLOAT_EQ(Bottom() + 1000, 200);  // content top at the viewport top
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1);

    Drag({0, 0}, {120, 300});  // up (and sideways: not a horizontal view)
    EXPECT_FLOAT_EQ(Bottom(), -500);
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(Left(), -200);

    Drag({0, 0}, {0, 900});  // far past the end: stops with the bottom at the viewport bottom
    EXPECT_FLOAT_EQ(Bottom(), -200);
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0);
    Drag({0, 0}, {0, -2000});
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1);

    view.SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(Bottom(), -200);
}

TEST_F(ScrollViewTest, TheWheelOverTheListOrItsRowsScrollsItInsideItsLimits) {
    ScrollView& view = Make({400, 1000});
    view.SetVerticalNormalizedPosition(1);
    auto wheel = [this](Vec2 at, float steps) {
        scene.QueueWheel(at, steps);
        scene.Step(kFrame);
    };
    wheel({0, 150}, -2);  // down two notches, over a row (an image without a handler)
    EXPECT_FLOAT_EQ(Bottom(), -800 + 2 * view.wheelStep);
    wheel({0, -150}, 1);  // up one, over the viewport
    EXPECT_FLOAT_EQ(Bottom(), -800 + view.wheelStep);
    wheel({0, 0}, -50);  // far past the end
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 0);
    wheel({0, 0}, 50);
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1);
    const float top = Bottom();
    wheel({0, 600}, -3);  // outside the list: nothing
    EXPECT_FLOAT_EQ(Bottom(), top);
}

TEST_F(ScrollViewTest, ShortContentRestsAtTheTop) {
    ScrollView& view = Make({400, 300});
    view.Clamp();
    EXPECT_FLOAT_EQ(Bottom() + 300, 200);
    Drag({0, 0}, {0, -150});
    EXPECT_FLOAT_EQ(Bottom() + 300, 200);
    EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1);
}

TEST_F(ScrollViewTest, PagerGlidesToAPageAndSnapsAfterADrag) {
    ScrollView& view = Make({1200, 400});
    view.vertical = false;
    view.horizontal = true;
    view.SetHorizontalNormalizedPosition(0);
    ASSERT_EQ(view.PageCount(), 3);
    EXPECT_EQ(view.CurrentPage(), 0);

    view.ScrollToPage(2);
    scene.Step(kFrame);
    EXPECT_GT(Left(), -1000);  // on its way, not there at once
    Run(view.pageDuration + 0.05f);
    EXPECT_FLOAT_EQ(Left(), -1000);
    EXPECT_EQ(view.CurrentPage(), 2);
    view.ScrollToPage(7);  // past the last page: stays on the last
    Run(0.5f);
    EXPECT_EQ(view.CurrentPage(), 2);
    EXPECT_FLOAT_EQ(view.horizontalNormalizedPosition(), 1);

    view.snapToPages = true;
    view.ScrollToPage(0);
    Run(0.5f);
    Drag({0, 0}, {-150, 0});  // less than half a page: back to where it was
    Run(0.5f);
    EXPECT_FLOAT_EQ(Left(), -200);
    Drag({0, 0}, {-250, 0});  // more than half: the next page
    Run(0.5f);
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_FLOAT_EQ(Left(), -600);
}

}  // namespace
}  // namespace dl
