// The text entry: focus, typing, editing keys, limits, password display and the end of an edit.
#include "platform/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/services/log.h"
#include "platform/services/system_services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"

namespace dl {
namespace {

// Drives one-line text fields through a running scene. The fixture builds a canvas with one field,
// and its helpers queue pointer, text or key input and then step a single frame so that the field
// takes it in. Two lists record what the field's change and end-of-edit events report, and the
// tests compare them with the stored text, the displayed text and the focus. Stored and displayed
// text are checked apart because passwords and compositions make them differ.
constexpr float kFrame = 1.f / 60;

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() : canvas(scene.CreateCanvas("Canvas", 0)) {
        field = &MakeField("Name", {0, 0});
        field->onValueChanged.Subscribe([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Subscribe([this](const std::string& s) { ends.push_back(s); });
    }
    // Only the field made in the constructor gets listeners, so edits in a second field made here
    // do not show up in changes or ends.
    InputField& MakeField(const std::string& name, Vec2 at) {
        scene.BeginAuthoring();
        Node& n = canvas.AddChild(name);
        n.MakeRect({500, 100});
        n.SetAnchoredPosition(at);
        n.Add<Image>();
        Node& label = n.AddChild("Text");
        // The caret tests take the text's left edge from this width: -480 / 2 = -240 around the
        // middle of the field.
        label.MakeRect({480, 80});
        Node& hint = n.AddChild("Placeholder");
        hint.MakeRect({480, 80});
        InputField& f = n.Add<InputField>();
        f.textComponent = &label.Add<Text>();
        f.placeholder = &hint.Add<Text>("Enter your name", 40);
        scene.EndAuthoring();
        return f;
    }
    // Points use the same coordinates as the anchored positions given to MakeField: {0, -300} hits
    // the field placed there.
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
    // Must stay declared before canvas: members are built in declaration order, and canvas is
    // bound to a node that this scene creates.
    Scene scene;
    Node& canvas;
    InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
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
    // One entry for each step that altered the text. "ab" typed in one go counts once, and the
    // text typed before the focus or after Enter adds nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a", "a\xC3\xA9", "a", "axy"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"axy"}));
}

TEST_F(InputFieldTest, PasswordShowsBulletsAndTheLimitCountsCharacters) {
    Log::StartCapture();
    field->password = true;
    field->characterLimit = 4;
    Click({0, 0});
    // Three characters in four bytes, so a limit of 4 counted in bytes would already be full and
    // refuse the "c" that follows.
    Type("s3\xC3\xA9");
    Type("cret");  // only one more character fits
    // The literal is split because a hex escape takes in all hex digits after it, and "c" is one
    // of them.
    EXPECT_EQ(field->text(),
              "s3\xC3\xA9"
              "c");
    // One bullet for each character, so the two-byte one does not show as two.
    EXPECT_EQ(field->textComponent->text, "\u2022\u2022\u2022\u2022");
    // Text set by code is cut to the same limit as typed text.
    field->SetText("toolongsecret");
    EXPECT_EQ(field->text(), "tool");
    // What was typed into a password field must not turn up in the log, so the capture starts
    // before the first key.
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
    // Focus called from code did not take the focus from the other field as a click does, so that
    // field still holds it after this.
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
        // No text component or placeholder is assigned here, so Focus has to work without them.
        n.Add<InputField>().Focus();
        EXPECT_TRUE(InputField::AnyFocused());
    }  // a scene torn down mid-edit leaves no focus behind
    EXPECT_FALSE(InputField::AnyFocused());
}

TEST_F(InputFieldTest, TheCaretAndTheSelectionEditWhereTheyStandInCharacters) {
    Click({0, 0});
    Type("héllo");
    EXPECT_EQ(field->caretPosition(), 5);
    Key(Key::Left);
    Key(Key::Left);
    // Two steps left from 5 put the caret at 3, between the two l's.
    Type("X");  // typed at the caret
    EXPECT_EQ(field->text(), "hélXlo");
    Key(Key::Home);
    Key(Key::Delete);
    EXPECT_EQ(field->text(), "élXlo");
    Key(Key::SelectRight);  // "é", two bytes, one character
    EXPECT_EQ(field->SelectedText(), "é");
    Type("e");  // typing replaces the selection
    EXPECT_EQ(field->text(), "elXlo");
    Key(Key::End);
    Key(Key::SelectLeft);
    Key(Key::SelectLeft);
    // The selection covers the last two characters, "lo", and one Backspace removes both.
    Key(Key::Backspace);
    EXPECT_EQ(field->text(), "elX");
    Key(Key::SelectAll);
    EXPECT_EQ(field->SelectedText(), "elX");
    Key(Key::Right);  // collapses the selection at its end
    EXPECT_EQ(field->SelectedText(), "");
    // The caret lands on the selection's end, 3, and does not move one further.
    EXPECT_EQ(field->caretPosition(), 3);
}

TEST_F(InputFieldTest, AClickPutsTheCaretBetweenTheNearestCharacters) {
    field->textComponent->fontSize = 40;
    field->SetText("abcdef");
    // The click is placed as if each letter were as wide as "a"; metrics with unequal widths could
    // shift the expected index.
    const float each = TextMetrics::Current().Width("a", 40);
    const float left = -480.f / 2;
    // Two units right of the gap after the third letter, so that gap is the nearest one.
    Click({left + each * 3 + 2, 0});
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(field->caretPosition(), 3);
    Type("X");
    EXPECT_EQ(field->text(), "abcXdef");
    // This is x = -245: outside the text, which starts at -240, but inside the field, which
    // reaches to -250.
    Click({left - 5, 0});  // left of the text, still in the field
    EXPECT_EQ(field->caretPosition(), 0);
    Click({200, 0});  // past the end
    // Seven, not six, because the typed "X" made the text longer.
    EXPECT_EQ(field->caretPosition(), 7);
}

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheClipboardButNeverOutOfAPassword) {
    Click({0, 0});
    Type("mira");
    Key(Key::SelectAll);
    Key(Key::Copy);
    EXPECT_EQ(SystemServices::ClipboardText(), "mira");
    Key(Key::Cut);
    EXPECT_EQ(field->text(), "");
    SystemServices::SetClipboardText("line one\nline two");
    Key(Key::Paste);
    EXPECT_EQ(field->text(), "line oneline two");  // one line: the break is dropped

    field->password = true;
    field->SetText("secret");
    Key(Key::SelectAll);
    Key(Key::Copy);
    Key(Key::Cut);
    // The clipboard still holds what the test put there, so neither Copy nor Cut wrote the
    // password to it.
    EXPECT_EQ(SystemServices::ClipboardText(), "line one\nline two");
    // Cut also leaves the text in place; removing it without a copy would lose it.
    EXPECT_EQ(field->text(), "secret");
}

TEST_F(InputFieldTest, ACompositionShowsAtTheCaretUntilItIsTyped) {
    Click({0, 0});
    Type("ab");
    Key(Key::Left);
    // A composition is only displayed: it appears between "a" and "b", where the caret stands,
    // while the stored text stays "ab".
    scene.QueueComposition("にほ");
    scene.Step(kFrame);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->textComponent->text, "aにほb");
    // The typed text takes the composition's place, and no separate call is needed to clear it.
    scene.QueueText("日本");
    scene.Step(kFrame);
    EXPECT_EQ(field->text(), "a日本b");
    EXPECT_EQ(field->composition(), "");
    EXPECT_EQ(field->textComponent->text, "a日本b");
}

TEST_F(InputFieldTest, TheCaretSitsAtTheEndOfTheTextBeforeItAndBlinks) {
    // MakeField gives its fields no caret node, so this test adds one and assigns it.
    Node& caret = field->node().AddChild("Caret");
    caret.MakeRect({4, 60});
    field->caret = &caret;
    field->textComponent->fontSize = 40;
    Click({0, 0});
    Type("abc");
    const float left = -480.f / 2;
    const float width = TextMetrics::Current().Width("abc", 40);
    EXPECT_GT(width, 0);
    // The tolerance of 4 equals the width of the caret's own rectangle.
    EXPECT_NEAR(caret.anchoredPosition().x, left + width, 4);
    EXPECT_TRUE(caret.activeSelf());
    // 36 frames at 1/60 s make 0.6 s, and the 30 below bring it to 66 frames, or 1.1 s. A changed
    // blink rate has to keep the caret off at the first point and on at the second, or these
    // counts must change with it.
    for (int i = 0; i < 36; ++i) scene.Step(kFrame);  // 0.6 s: off
    EXPECT_FALSE(caret.activeSelf());
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);  // 1.1 s: on again
    EXPECT_TRUE(caret.activeSelf());
    // The caret is in its visible phase here, so its going off comes from losing the focus and not
    // from the blink.
    field->Unfocus();
    EXPECT_FALSE(caret.activeSelf());
}

}  // namespace
}  // namespace dl
