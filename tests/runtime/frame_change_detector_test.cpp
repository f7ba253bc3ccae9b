// An idle frame is recognised as unchanged; any visible difference is not.
#include "runtime/sdl/frame_change_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runtime/sdl/item_look.h"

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
    // An item taken from late in the order to the front (under the background now) changes
    // how it overlaps the others: its own place is dirty, not those of the items it passed.
    boxes[4]->SetSiblingIndex(0);
    ASSERT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(dirty[0].Contains(viewport.WorldToScreen(boxes[4]->position())));
    EXPECT_LE(dirty[0].width * dirty[0].height, 70.f * 70.f);  // one turned box
    // A wholly clear item (a touch cover) that comes, goes or changes paints nothing.
    Node& cover = canvas.AddChild("TouchCover");
    cover.MakeRect({0, 0}).rect().Stretch();
    Image& clear = cover.Add<Image>(Color::Clear());
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);
    clear.fillAmount = 0.5f;
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);
    cover.SetActive(false);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);
    // What moves about out of view needs no painting.
    boxes[0]->SetAnchoredPosition({-3000, 0});
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::Some);
    boxes[0]->SetLocalRotation(45);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), viewport, dirty), Change::None);
    EXPECT_EQ(detector.Compare(scene.CollectDrawList(), Viewport(600, 600), dirty), Change::All);
}

// Items named "Cover*" paint opaque colour over their whole rect (a stand-in for what the
// renderer finds in their rasters); everything else is see-through.
bool CoverOnly(const DrawItem& item, const Viewport& viewport, Rect& out) {
    if (!item.node || item.node->name().rfind("Cover", 0) != 0) return false;
    out = ItemLook::PixelBounds(item, viewport);
    out = {out.xMin + 4, out.yMin + 4, out.width - 8, out.height - 8};  // without the margin
    return true;
}

TEST(FrameChangeDetectorTest, AChangeUnderAnOpaqueCoverDirtiesNothing) {
    Scene scene;
    Node& canvas = scene.CreateCanvas("Canvas", 0);
    Node& bg = canvas.AddChild("Background");
    bg.MakeRect({0, 0}).rect().Stretch();
    bg.Add<Image>();
    Node& pulse = canvas.AddChild("Pulse");  // under the cover
    pulse.MakeRect({200, 100});
    pulse.Add<Image>(Color::White(), "ui/badge.svg");
    Node& shadow = canvas.AddChild("Shadow");
    shadow.MakeRect({200, 100});
    shadow.SetAnchoredPosition({0, -20});
    shadow.Add<Image>(Color{0, 0, 0, 0.5f});
    Node& cover = canvas.AddChild("Cover");
    cover.MakeRect({800, 800});
    cover.Add<Image>();
    Node& edge = canvas.AddChild("Edge");  // half under the cover, half out
    edge.MakeRect({100, 100});
    edge.SetAnchoredPosition({400, 0});
    edge.Add<Image>();
    Node& above = canvas.AddChild("Above");  // drawn over the cover
    above.MakeRect({100, 100});
    above.SetAnchoredPosition({0, 200});
    above.Add<Image>();

    const Viewport viewport(540, 960);
    FrameChangeDetector detector;
    detector.SetOpaquePart(CoverOnly);
    std::vector<Rect> dirty;
    using Change = FrameChangeDetector::Change;
    auto compare = [&] { return detector.Compare(scene.CollectDrawList(), viewport, dirty); };
    ASSERT_EQ(compare(), Change::All);

    // A pulse, a move, a new item and a gone one under the cover: nothing to paint.
    const std::vector<std::function<void()>> hidden = {
        [&] { pulse.SetLocalScale(1.05f); },
        [&] {
            pulse.SetAnchoredPosition({50, -50});
        },
        [&] {
            pulse.AddChild("Spark").MakeRect({20, 20}).Add<Image>();
        },
        [&] { pulse.Find("Spark")->SetActive(false); },
        [&] { pulse.SetSiblingIndex(2); },  // over its shadow now, still under the cover
    };
    for (size_t i = 0; i < hidden.size(); ++i) {
        hidden[i]();
        EXPECT_EQ(compare(), Change::None) << "change " << i;
    }
    // What is not wholly under it, or over it, is painted, in its own box.
    edge.SetLocalRotation(10);
    ASSERT_EQ(compare(), Change::Some);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(dirty[0].Contains(viewport.WorldToScreen(edge.position())));
    EXPECT_LE(dirty[0].width, 80.f);
    above.Get<Image>()->color = Color::Hex(0xff0000);
    ASSERT_EQ(compare(), Change::Some);
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(dirty[0].Contains(viewport.WorldToScreen(above.position())));

    // A cover that moves or fades in the same frame hides nothing of that frame.
    pulse.SetSiblingIndex(1);
    pulse.SetLocalScale(1.f);
    cover.SetAnchoredPosition({2, 0});
    ASSERT_EQ(compare(), Change::Some);
    EXPECT_TRUE(dirty[0].Contains(viewport.WorldToScreen(pulse.position())));
    // An item drawn over the cover now (it was under it) shows.
    pulse.SetSiblingIndex(canvas.ChildCount() - 1);
    ASSERT_EQ(compare(), Change::Some);
    EXPECT_TRUE(dirty[0].Contains(viewport.WorldToScreen(pulse.position())));
    // Once over it, its changes show; gone again under it, the cover is seen where it was.
    pulse.SetLocalScale(1.05f);
    ASSERT_EQ(compare(), Change::Some);
    pulse.SetSiblingIndex(1);
    ASSERT_EQ(compare(), Change::Some);
    EXPECT_EQ(compare(), Change::None);
    // Without the callback every change is painted.
    detector.SetOpaquePart(nullptr);
    pulse.SetLocalScale(1.f);
    EXPECT_EQ(compare(), Change::Some);
}

// The boxes the detector keeps for items that still look the same are those they have, whatever
// came, went, moved or changed around them, and in another window size.
TEST(FrameChangeDetectorTest, KeptPixelBoundsAreThoseOfTheItemsAsTheyAreNow) {
    Scene scene;
    Node& canvas = scene.CreateCanvas("Canvas", 0);
    std::vector<Node*> boxes;
    for (int i = 0; i < 5; ++i) {
        Node& box = canvas.AddChild("Box" + std::to_string(i));
        box.MakeRect({60.f + 10 * i, 40});
        box.SetAnchoredPosition({-300.f + 120 * i, 0});
        box.Add<Image>();
        boxes.push_back(&box);
    }
    Node& label = canvas.AddChild("Label");
    label.MakeRect({200, 60});
    Text& text = label.Add<Text>("7", 40);
    Node* added = nullptr;
    Viewport viewport(540, 960);
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] {
            boxes[2]->SetAnchoredPosition({0, 200});
        },
        [&] { text.text = "a much longer line"; },
        [&] {  // a new item first, so every other one moves one place on
            added = &canvas.AddChild("Added");
            added->MakeRect({30, 30});
            added->Add<Image>();
            added->SetSiblingIndex(0);
        },
        [&] { boxes[0]->SetActive(false); },
        [&] { boxes[4]->SetSiblingIndex(0); },
        [&] { scene.Destroy(*added); },
        [&] { viewport = Viewport(1080, 1920); },
        [&] {
            boxes[1]->SetSize({200, 200});
        },
    };
    FrameChangeDetector detector;
    std::vector<Rect> dirty;
    for (size_t c = 0; c < changes.size(); ++c) {
        changes[c]();
        for (int frame = 0; frame < 2; ++frame) {  // the second frame asks the kept boxes
            const std::vector<DrawItem> items = scene.CollectDrawList();
            detector.Compare(items, viewport, dirty);
            for (size_t i = 0; i < items.size(); ++i) {
                const Rect want = ItemLook::PixelBounds(items[i], viewport);
                const Rect got = detector.PixelBoundsOf(i, items[i], viewport);
                EXPECT_TRUE(got.xMin == want.xMin && got.yMin == want.yMin &&
                            got.width == want.width && got.height == want.height)
                    << "change " << c << ", frame " << frame << ", item " << i;
            }
        }
    }
}

}  // namespace
}  // namespace dl
