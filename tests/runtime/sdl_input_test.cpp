// Mouse, touch and keys as the scene sees them: one primary pointer in canvas units.
#include "runtime/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/pointer_handler.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {
namespace {

// Feeds made-up SDL events through SdlInput into a real Scene and compares what comes out as short
// text lines. The fixture stretches one pad over the canvas, and its Recorder turns each pointer
// call into a line such as "down 0,0" in a log shared with the test. Mouse, Finger and the local
// lambdas hand events over at once, while Frame flushes the input and steps the scene. Keys, typed
// text and compositions bypass the pad and are collected from the scene's own signals.
class Recorder : public Component, public PointerHandler {
public:
    // Not owned. It must be set before the first event, since Add writes through it without a
    // check.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
    void OnPointerDrag(const PointerEvent& e) override { Add("drag", e); }
    bool OnPointerWheel(const PointerEvent& e, float steps) override {
        // The cast drops any fraction of a step. The joined string lives until Add returns, so its
        // c_str() stays valid for the call.
        Add(("wheel " + std::to_string(static_cast<int>(steps))).c_str(), e);
        return true;
    }

private:
    void Add(const char* what, const PointerEvent& e) {
        // Rounding to whole units keeps float noise out of the comparison: 269.9999 logs as 270,
        // where a plain cast would give 269.
        log->push_back(std::string(what) + " " +
                       std::to_string(static_cast<int>(std::lround(e.canvasPosition.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(e.canvasPosition.y))));
    }
};

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() {
        Node& canvas = scene.CreateCanvas("Canvas", 0);
        Node& pad = canvas.AddChild("Pad");
        pad.MakeRect({0, 0}).rect().Stretch();
        pad.Add<Image>();
        // The constructor body runs after all members are built, so log already exists although it
        // is declared last.
        pad.Add<Recorder>().log = &log;
        // A HiDPI window: 540 x 960 points drawn as 1080 x 1920 pixels.
        input.SetScreen(Viewport(1080, 1920), 2, 2);
    }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in. A
        // motion therefore ignores the button argument.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        input.Handle(e, scene);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in
    // points as for the mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.Handle(e, scene);
    }
    void Frame() {
        // Flush comes before Step so that a move still held back for this frame reaches the scene
        // before it advances.
        input.Flush(scene);
        scene.Step(1.f / 60);
    }

    Scene scene;
    SdlInput input;
    std::vector<std::string> log;
};

TEST_F(SdlInputTest, MouseIsThePointerInCanvasUnitsWithMovesMerged) {
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the window's centre
    Mouse(SDL_MOUSEMOTION, 300, 480);
    Mouse(SDL_MOUSEMOTION, 405, 0);  // only the last move of a frame counts
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 0, 960);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT);  // other buttons are no pointer
    Frame();
    // Points double to pixels, then the origin moves to the centre with y upwards: 405,0 becomes
    // 810,0 and then 270,960. The dropped move to 300,480 would have logged "drag 60,0".
    const std::vector<std::string> expected{"down 0,0", "drag 270,960", "up -540,-960"};
    EXPECT_EQ(log, expected);
}

TEST_F(SdlInputTest, TheWheelReachesWhatLiesUnderTheMouse) {
    Mouse(SDL_MOUSEMOTION, 405, 240);
    // No pointer position is put in the event, so the place logged comes from the motion sent
    // before. That motion logs nothing itself, as no button is down.
    auto wheel = [this](int y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.y = y;
        e.wheel.direction = direction;
        input.Handle(e, scene);
    };
    wheel(-1, SDL_MOUSEWHEEL_NORMAL);
    wheel(2, SDL_MOUSEWHEEL_FLIPPED);  // a flipped wheel turns the other way
    wheel(0, SDL_MOUSEWHEEL_NORMAL);   // sideways only: nothing
    wheel(1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);
    Frame();
    const std::vector<std::string> expected{"wheel -1 270,480", "wheel -2 270,480"};
    EXPECT_EQ(log, expected);
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndMouseEventsMadeFromTouchesAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger
    Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    Frame();
    Finger(SDL_FINGERUP, 7, 0.75f, 0.25f);
    Mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID);
    Frame();
    // Finger 7 ends at 0.75,0.25, which is pixel 810,480 and so 270,480 in canvas units. Had
    // finger 8 counted, its move to 0.2,0.2 would show as -324,576.
    const std::vector<std::string> expected{"down 0,0", "drag 270,0", "up 270,480"};
    EXPECT_EQ(log, expected);
}

TEST_F(SdlInputTest, LosingFocusEndsAPressAndKeysMapToTheGameKeys) {
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    // No button-up event is sent: Release itself must end the press, at the pointer's last
    // position.
    input.Release(scene);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 0,0", "up 0,0"}));
    EXPECT_FALSE(input.held());

    // Several keycodes may share one Key, as both Enter keys do, and a key without a meaning of
    // its own gives Other.
    const std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_LEFT, Key::Left},      {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},          {SDLK_DOWN, Key::Down},
        {SDLK_SPACE, Key::Space},    {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter}, {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_TAB, Key::Tab},        {SDLK_p, Key::P},
        {SDLK_q, Key::Other},
    };
    for (const auto& [code, key] : keys) EXPECT_EQ(SdlInput::MapKey(code), key) << code;

    std::vector<Key> downs;
    std::vector<std::string> texts;
    // The handlers write to the vectors above by reference. Declared after them, the subscriptions
    // are destroyed first.
    const Subscription joined = scene.onKeyDown.Join([&](Key k) { downs.push_back(k); });
    const Subscription joined2 =
        scene.onTextInput.Join([&](const std::string& t) { texts.push_back(t); });
    // The modifiers stay zero from the initialiser, so the arrow arrives as Left and not as
    // SelectLeft.
    auto key = [&](SDL_Keycode code, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        input.Handle(e, scene);
    };
    key(SDLK_LEFT, 0);
    key(SDLK_LEFT, 1);  // a held arrow does not move the block again and again
    key(SDLK_BACKSPACE, 0);
    key(SDLK_BACKSPACE, 1);  // a held backspace keeps deleting
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "é");
    input.Handle(text, scene);
    Frame();
    // Four key events give three entries, because only the arrow's repeat is dropped.
    EXPECT_EQ(downs, (std::vector<Key>{Key::Left, Key::Backspace, Key::Backspace}));
    EXPECT_EQ(texts, std::vector<std::string>{"é"});
}

TEST_F(SdlInputTest, EditingKeysFoldTheirModifiersInAndCompositionsReachTheScene) {
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        Key key;
    };
    // Either Shift or Ctrl key will do, and the GUI key pastes as Ctrl does. Shift leaves P
    // unchanged, while V without a modifier is Other.
    const Case cases[] = {
        {SDLK_TAB, KMOD_LSHIFT, Key::BackTab},     {SDLK_TAB, KMOD_NONE, Key::Tab},
        {SDLK_LEFT, KMOD_RSHIFT, Key::SelectLeft}, {SDLK_RIGHT, KMOD_LSHIFT, Key::SelectRight},
        {SDLK_HOME, KMOD_NONE, Key::Home},         {SDLK_END, KMOD_LSHIFT, Key::SelectEnd},
        {SDLK_DELETE, KMOD_NONE, Key::Delete},     {SDLK_a, KMOD_LCTRL, Key::SelectAll},
        {SDLK_c, KMOD_RCTRL, Key::Copy},           {SDLK_x, KMOD_LCTRL, Key::Cut},
        {SDLK_v, KMOD_LCTRL, Key::Paste},          {SDLK_v, KMOD_LGUI, Key::Paste},
        {SDLK_v, KMOD_NONE, Key::Other},           {SDLK_p, KMOD_LSHIFT, Key::P},
        {SDLK_LEFT, KMOD_NONE, Key::Left},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlInput::MapKey(c.code, c.mod), c.key) << c.code;

    std::vector<std::string> composed;
    Subscription composing =
        scene.onTextComposition.Join([&](const std::string& t) { composed.push_back(t); });
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    // The event holds its text in a fixed array, so the copy is bounded by the array's size and
    // always terminated.
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "にほ");
    input.Handle(edit, scene);
    Frame();
    EXPECT_EQ(composed, std::vector<std::string>{"にほ"});
}

}  // namespace
}  // namespace dl
