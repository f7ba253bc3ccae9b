// The value bar: pointer to value, range, whole numbers and the fill's width.
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class SliderTest : public ::testing::Test {
protected:
    SliderTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        Node& n = canvas.AddChild("Slider");
        n.MakeRect({400, 40});
        n.SetAnchoredPosition({100, 0});  // the bar spans canvas x -100..300
        n.Add<Image>();
        fill = &n.AddChild("Fill");
        fill->MakeRect({10, 40});
        fill->Add<Image>().raycastTarget = false;
        slider = &n.Add<Slider>();
        slider->maxValue = 10;
        slider->fillRect = fill;
        joined_.push_back(slider->onValueChanged.Join([this](float v) { changes.push_back(v); }));
    }
    // Left edge and width of the fill in the slider's units.
    float FillLeft() const { return fill->localPosition().x + fill->LocalRect().xMin; }
    Scene scene;
    Node& canvas;
    Node* fill = nullptr;
    Slider* slider = nullptr;
    std::vector<float> changes;
    std::vector<Subscription> joined_;
};

TEST_F(SliderTest, PressAndDragSetTheValueFromThePointerX) {
    struct Case {
        bool whole;
        float pointerX;  // canvas units
        float value;
    };
    const Case cases[] = {
        {false, -100, 0}, {false, 100, 5}, {false, 200, 7.5f}, {false, 300, 10},
        {true, 200, 8},   {true, 130, 6},  {true, 40, 4},      {true, -90, 0},
    };
    for (const Case& c : cases) {
        slider->wholeNumbers = c.whole;
        scene.QueuePointerDown({c.pointerX, 0});
        scene.QueuePointerUp({c.pointerX, 0});
        scene.Step(kFrame);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << "x " << c.pointerX << " whole " << c.whole;
    }

    // A drag keeps setting the value, even past the bar's end.
    slider->wholeNumbers = false;
    scene.QueuePointerDown({0, 0});
    scene.QueuePointerMove({250, 100});
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(slider->value(), 8.75f);
    scene.QueuePointerMove({1000, 0});
    scene.QueuePointerUp({1000, 0});
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, FillWidthFollowsTheValueAndEventsComeOnlyOnChange) {
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(fill->RectSize().x, 100);
    EXPECT_FLOAT_EQ(FillLeft(), -200);  // grows from the bar's left edge
    slider->SetValue(2.5f);
    slider->SetValue(-3);  // clamped to the minimum
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FLOAT_EQ(fill->RectSize().x, 0);
    slider->SetValueWithoutNotify(10);
    EXPECT_FLOAT_EQ(fill->RectSize().x, 400);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 0}));

    // A countdown bar: the range changes, the value is kept inside it.
    slider->maxValue = 5;
    slider->Refresh();
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
}

TEST_F(SliderTest, NonInteractableIgnoresThePointer) {
    slider->interactable = false;
    scene.QueuePointerDown({100, 0});
    scene.QueuePointerUp({100, 0});
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace dl
