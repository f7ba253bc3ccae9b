// The on/off switch: clicks, notifications and its check-mark graphic.
#include "platform/ui/toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class ToggleTest : public ::testing::Test {
protected:
    ToggleTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        // Authored: the graphic is wired before the toggle is enabled.
        scene.BeginAuthoring();
        Node& n = canvas.AddChild("Toggle");
        n.MakeRect({100, 100});
        n.Add<Image>();
        check = &n.AddChild("Check");
        check->MakeRect({80, 80});
        check->Add<Image>();
        toggle = &n.Add<Toggle>();
        toggle->graphic = check;
        scene.EndAuthoring();
        joined_.push_back(toggle->onValueChanged.Join([this](bool on) { changes.push_back(on); }));
    }
    void Click(Vec2 down, Vec2 up) {
        scene.QueuePointerDown(down);
        scene.QueuePointerUp(up);
        scene.Step(kFrame);
    }
    Scene scene;
    Node& canvas;
    Node* check = nullptr;
    Toggle* toggle = nullptr;
    std::vector<bool> changes;
    std::vector<Subscription> joined_;
};

TEST_F(ToggleTest, AClickFlipsItAndTheGraphicFollows) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->activeSelf());  // off at start: the check mark is hidden

    Click({0, 0}, {10, 10});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->activeSelf());
    Click({0, 0}, {0, 0});  // pressing the check mark inside it counts as the toggle
    EXPECT_FALSE(toggle->isOn());
    Click({0, 0}, {400, 400});  // slid off before the release
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, SettingWithoutNotifyIsSilentAndNonInteractableIgnoresClicks) {
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->activeSelf());
    toggle->SetIsOn(true);  // no change, no event
    EXPECT_TRUE(changes.empty());

    toggle->interactable = false;
    Click({0, 0}, {0, 0});
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(false);  // code may still set it
    EXPECT_EQ(changes, (std::vector<bool>{false}));
    EXPECT_FALSE(check->activeSelf());
}

}  // namespace
}  // namespace dl
