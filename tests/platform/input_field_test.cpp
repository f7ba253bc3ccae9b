// The text entry: focus, typing, editing keys, limits, password display and the end of an edit.
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/services/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dl {
namespace {

constexpr float kFrame = 1.f / 60;

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        field = &MakeField("Name", {0, 0});
        joined_.push_back(
            field->onValueChanged.Join([this](const std::string& s) { changes.push_back(s); }));
        joined_.push_back(
            field->onEndEdit.Join([this](const std::string& s) { ends.push_back(s); }));
    }
    InputField& MakeField(const std::string& name, Vec2 at) {
        scene.BeginAuthoring();
        Node& n = canvas.AddChild(name);
        n.MakeRect({500, 100});
        n.SetAnchoredPosition(at);
        n.Add<Image>();
        Node& label = n.AddChild("Text");
        label.MakeRect({480, 80});
        Node& hint = n.AddChild("Placeholder");
        hint.MakeRect({480, 80});
        InputField& f = n.Add<InputField>();
        f.textComponent = &label.Add<Text>();
        f.placeholder = &hint.Add<Text>("Enter your name", 40);
        scene.EndAuthoring();
        return f;
    }
    void Click(Vec2 at) {
        scene.QueuePointerDown(at);
        scene.QueuePointerUp(at);
        scene.Step(kFrame);
    }
    void Type(const std::string& s) {
        scene.QueueText(s);
        scene.Step(kFrame);
    }
    void Key(Key k) {
        scene.QueueKey(k, true);
        scene.QueueKey(k, false);
        scene.Step(kFrame);
    }
    Scene scene;
    Node& canvas;
    InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    std::vector<Subscription> joined_;
};

TEST_F(InputFieldTest, TakesTypingOnlyWhileFocusedAndEnterEndsTheEdit) {
    EXPECT_TRUE(field->placeholder->enabled());
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");

    Click({0, 0});
    EXPECT_TRUE(field->focused());
    Type("ab");
    Key(Key::Backspace);
    Type("\xC3\xA9");  // a two-byte character
    EXPECT_EQ(field->text(), "a\xC3\xA9");
    EXPECT_FALSE(field->placeholder->enabled());
    Key(Key::Backspace);  // removes the whole character, not one byte of it
    EXPECT_EQ(field->text(), "a");
    Type("x\ny\t");  // control characters never enter a one-line field
    EXPECT_EQ(field->textComponent->text, "axy");

    Key(Key::Enter);
    EXPECT_FALSE(field->focused());
    Type("zz");
    EXPECT_EQ(field->text(), "axy");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a", "a\xC3\xA9", "a", "axy"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"axy"}));
}

TEST_F(InputFieldTest, PasswordShowsBulletsAndTheLimitCountsCharacters) {
    Log::StartCapture();
    field->password = true;
    field->characterLimit = 4;
    Click({0, 0});
    Type("s3\xC3\xA9");
    Type("cret");  // only one more character fits
    EXPECT_EQ(field->text(),
              "s3\xC3\xA9"
              "c");
    EXPECT_EQ(field->textComponent->text, "\u2022\u2022\u2022\u2022");
    field->SetText("toolongsecret");
    EXPECT_EQ(field->text(), "tool");
    for (const LogLine& line : Log::Captured())
        EXPECT_EQ(line.text.find("s3"), std::string::npos) << line.text;
    Log::StopCapture();
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndHidingEndsItSilently) {
    InputField& other = MakeField("Password", {0, -300});
    Click({0, 0});
    Type("kim");
    Click({0, -300});  // the other field takes the focus
    EXPECT_FALSE(field->focused());
    EXPECT_TRUE(other.focused());
    EXPECT_EQ(ends, (std::vector<std::string>{"kim"}));
    Type("pw");
    EXPECT_EQ(field->text(), "kim");
    EXPECT_EQ(other.text(), "pw");

    Click({0, 0});
    field->node().SetActive(false);  // the form closes while typing
    EXPECT_FALSE(field->focused());
    Type("more");
    EXPECT_EQ(field->text(), "kim");
    EXPECT_EQ(ends, (std::vector<std::string>{"kim"}));  // hiding reports no edit
}

TEST_F(InputFieldTest, AnyFocusedHoldsFromTheFocusToTheEndOfEveryEdit) {
    InputField& other = MakeField("Password", {0, -300});
    EXPECT_FALSE(InputField::AnyFocused());
    Click({0, 0});
    EXPECT_TRUE(InputField::AnyFocused());
    Click({0, -300});  // the focus moves to the other field
    EXPECT_TRUE(InputField::AnyFocused());
    Key(Key::Enter);
    EXPECT_FALSE(InputField::AnyFocused());
    other.Focus();
    field->Focus();  // two at once, set by code
    field->Unfocus();
    EXPECT_TRUE(InputField::AnyFocused());
    other.node().SetActive(false);  // the form closes while typing
    EXPECT_FALSE(InputField::AnyFocused());
    {
        Scene gone;
        Node& canvas2 = gone.CreateCanvas("Canvas", 0);
        Node& n = canvas2.AddChild("Field");
        n.MakeRect({500, 100});
        n.Add<Image>();
        n.Add<InputField>().Focus();
        EXPECT_TRUE(InputField::AnyFocused());
    }  // a scene torn down mid-edit leaves no focus behind
    EXPECT_FALSE(InputField::AnyFocused());
}

}  // namespace
}  // namespace dl
