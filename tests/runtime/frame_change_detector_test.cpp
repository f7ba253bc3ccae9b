// An idle frame is recognised as unchanged; any visible difference is not.
#include "runtime/sdl/frame_change_detector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {
namespace {

TEST(FrameChangeDetectorTest, SeesEveryVisibleChangeAndNothingElse) {
    Scene scene;
    Node& canvas = scene.CreateCanvas("Canvas", 0);
    Node& box = canvas.AddChild("Box");
    box.MakeRect({100, 100});
    Image& image = box.Add<Image>();
    Node& label = canvas.AddChild("Label");
    label.MakeRect({300, 80});
    Text& text = label.Add<Text>("12", 40);

    FrameChangeDetector detector;
    EXPECT_TRUE(detector.Changed(scene.CollectDrawList()));
    EXPECT_FALSE(detector.Changed(scene.CollectDrawList()));

    const std::vector<std::function<void()>> changes = {
        [&] {
            box.SetAnchoredPosition({1, 0});
        },
        [&] { box.SetLocalRotation(5); },
        [&] { image.color = image.color.WithAlpha(0.5f); },
        [&] { image.fillAmount = 0.3f; },
        [&] { image.sprite = "ui/panel.svg"; },
        [&] { text.text = "14"; },  // same Text object, new contents
        [&] { text.outlineWidth = 3; },
        [&] { label.SetActive(false); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_TRUE(detector.Changed(scene.CollectDrawList())) << "change " << i;
        EXPECT_FALSE(detector.Changed(scene.CollectDrawList())) << "change " << i;
    }
    detector.Invalidate();
    EXPECT_TRUE(detector.Changed(scene.CollectDrawList()));
}

TEST(FrameChangeDetectorTest, ChangedItemsDirtyWhereTheyWereAndWhereTheyAreAndNoMore) {
    Scene scene;
    Node& canvas = scene.CreateCanvas("Canvas", 0);
    Node& bg = canvas.AddChild("Background");
    bg.MakeRect({0, 0}).rect().Stretch();
    bg.Add<Image>();
    std::vector<Node*> boxes;
    for (int i = 0; i < 6; ++i) {
        Node& box = canvas.AddChild("Box" + std::to_string(i));
        box.MakeRect({100, 100});
        box.SetAnchoredPosition({-400.f + 160 * i, -800.f + 300 * i});
        box.Add<Image>();
        boxes.push_back(&box);
    }
    const Viewport viewport(540, 960);  // two canvas units a pixel, centre (270, 480)
    FrameChangeDetector detector;
    std::vector<Rect> dirty;
    using Change = FrameChangeDetector::Change;
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::All);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);

    // Box 2 sits at canvas (-80, -200): pixels x 205..255, y 555..605.
    boxes[2]->SetAnchoredPosition({-80, -180});  // moved by 10 pixels: one box around both places
    ASSERT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(dirty[0].Contains({205, 545}) && dirty[0].Contains({255, 605}));
    EXPECT_LE(dirty[0].width, 50 + 8);
    EXPECT_LE(dirty[0].height, 60 + 8);

    // Far apart changes stay apart, up to the limit, and every changed place is covered.
    for (Node* b : boxes) b->SetLocalRotation(10);
    ASSERT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    EXPECT_EQ(dirty.size(), FrameChangeDetector::kMaxBoxes);
    for (Node* b : boxes) {
        const Vec2 centre = viewport.WorldToScreen(b->position());
        EXPECT_TRUE(std::any_of(dirty.begin(), dirty.end(),
                                [&](const Rect& r) { return r.Contains(centre); }));
    }
    float area = 0;
    for (const Rect& r : dirty) area += r.width * r.height;
    EXPECT_LT(area, 540.f * 960.f / 2);

    // An item that comes or goes dirties its own place only; another window size, everything.
    Node& more = canvas.AddChild("More");
    more.MakeRect({20, 20});
    more.SetAnchoredPosition({300, 600});  // pixels 415..425, 175..185
    more.Add<Image>();
    for (int step = 0; step < 2; ++step) {
        if (step == 1) more.SetActive(false);
        ASSERT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
        ASSERT_EQ(dirty.size(), 1u) << step;
        EXPECT_TRUE(dirty[0].Contains({415, 175}) && dirty[0].Contains({425, 185})) << step;
        EXPECT_LE(dirty[0].width * dirty[0].height, 20.f * 20.f) << step;
    }
    // Two items that swap their order change where they overlap.
    boxes[4]->SetSiblingIndex(0);
    ASSERT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    EXPECT_FALSE(dirty.empty());
    // What moves about out of view needs no painting.
    boxes[0]->SetAnchoredPosition({-3000, 0});
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    boxes[0]->SetLocalRotation(45);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), Viewport(600, 600), dirty), Change::All);
}

}  // namespace
}  // namespace dl
