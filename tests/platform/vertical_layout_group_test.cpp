// The vertical stack: rows from the top, the fitted height, and rows taken or hidden at run time.
#include "platform/ui/vertical_layout_group.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class VerticalLayoutGroupTest : public ::testing::Test {
protected:
    VerticalLayoutGroupTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        viewport = &canvas.AddChild("Viewport");
        viewport->MakeRect({400, 300});
        viewport->Add<RectMask>();
        viewport->Add<Image>(Color::Clear());
        content = &viewport->AddChild("Content");
        content->MakeRect({400, 0});
        // Anchors and pivot are at the top centre, so when the stack raises the height from 0 the
        // top edge stays put and the content grows downwards.
        content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
        content->rect().pivot = {0.5f, 1};
        stack = &content->Add<VerticalLayoutGroup>();
        // The three distances differ, so a mix-up between them changes the sums: a single row of
        // 100 gives 5 + 100 + 15 = 120.
        stack->spacing = 10;
        stack->paddingTop = 5;
        stack->paddingBottom = 15;
    }
    Node& Row(const char* name, float height) {
        Node& row = content->AddChild(name);
        row.MakeRect({300, height});
        row.SetAnchoredPosition({77, 99});  // wherever it was taken; the stack places it
        return row;
    }
    // The top edge of a node in the viewport's units.
    float Top(const Node& n) const {
        // Goes from the node's own space to world space and back into the viewport's, so the
        // results compare directly with authored sizes. The y axis points up, which makes the top
        // yMin plus the height.
        const Rect r = n.LocalRect();
        return viewport->WorldMatrix()
            .Inverse()
            .Apply(n.WorldMatrix().Apply({0, r.yMin + r.height}))
            .y;
    }
    float CentreX(const Node& n) const {
        // The same route as Top, for x; a row centred in the viewport gives 0.
        const Rect r = n.LocalRect();
        return viewport->WorldMatrix()
            .Inverse()
            .Apply(n.WorldMatrix().Apply({r.xMin + r.width / 2, 0}))
            .x;
    }

    Scene scene;
    Node& canvas;
    Node* viewport = nullptr;
    Node* content = nullptr;
    VerticalLayoutGroup* stack = nullptr;
};

TEST_F(VerticalLayoutGroupTest, StacksActiveRowsFromTheTopAndFitsTheContentHeight) {
    Node& a = Row("A", 100);
    Node& hidden = Row("Hidden", 500);
    // If it were counted, this row would push B and C down by 510, its height and one gap, and the
    // content would grow by as much.
    hidden.SetActive(false);
    Node& b = Row("B", 60);
    Node& c = Row("C", 200);
    // The rows are placed during the step, so positions are read only after it.
    scene.Step(kFrame);

    const float top = Top(*viewport);  // content's top rests at the viewport's top
    EXPECT_NEAR(Top(a), top - 5, 0.01f);
    EXPECT_NEAR(Top(b), top - 5 - 100 - 10, 0.01f);
    EXPECT_NEAR(Top(c), top - 5 - 100 - 10 - 60 - 10, 0.01f);
    EXPECT_NEAR(CentreX(b), 0, 0.01f);
    // Three visible rows have two gaps between them, 400 in all.
    EXPECT_NEAR(content->RectSize().y, 5 + 100 + 10 + 60 + 10 + 200 + 15, 0.01f);
    EXPECT_NEAR(Top(*content), top, 0.01f);  // grown downwards
}

TEST_F(VerticalLayoutGroupTest, AFittedContentTallerThanTheViewportScrolls) {
    for (const char* name : {"A", "B", "C", "D"}) Row(name, 100);
    ScrollView& scroll = viewport->Add<ScrollView>();
    scroll.viewport = viewport;
    scroll.content = content;
    scene.Step(kFrame);
    ASSERT_NEAR(content->RectSize().y, 5 + 4 * 100 + 3 * 10 + 15, 0.01f);  // 450 in a 300 view

    // 0 is the bottom end of the scroll range: the content's lower edge meets the viewport's at
    // -150, which puts the last row's bottom at -135.
    scroll.SetVerticalNormalizedPosition(0);
    scene.Step(kFrame);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-3f);
    const Node& last = *content->Find("D");
    const Rect r = last.LocalRect();
    const float lastBottom =
        viewport->WorldMatrix().Inverse().Apply(last.WorldMatrix().Apply({0, r.yMin})).y;
    EXPECT_NEAR(lastBottom, -150 + 15, 0.01f);  // the last row shows above the bottom padding
}

TEST_F(VerticalLayoutGroupTest, ARectStretchedVerticallyKeepsItsHeight) {
    // Anchored from 0 to 1 with no extra height, the rect takes its height from the viewport.
    // Fitting would have set 5 + 100 + 15 = 120 instead of the expected 300.
    content->rect().anchorMin = {0.5f, 0};
    content->rect().anchorMax = {0.5f, 1};
    content->rect().sizeDelta = {400, 0};
    Row("A", 100);
    scene.Step(kFrame);
    EXPECT_NEAR(content->RectSize().y, 300, 0.01f);
}

}  // namespace
}  // namespace dl
