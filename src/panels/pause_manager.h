#pragma once
// The pause panel: resume, restart, return home and the sound-effects switch over a paused round.

#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "feedback/switch_face.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class GameController;
class GameplayControl;
class Image;
class Text;

class PauseManager : public ScreenBase, public SingleInstance<PauseManager> {
public:
    // The advance grid it serves, wired by the scene's builder.
    GameplayControl* grid = nullptr;
    // The main board it pauses, wired by the scene's builder.
    GameController* board = nullptr;
    Button* resumBtn = nullptr;
    Button* restartBtn = nullptr;
    Button* homeBtn = nullptr;
    Button* soundBtn = nullptr;
    Image* soundImage = nullptr;
    Text* soundSettingTxt = nullptr;
    std::string soundOnSpr;   // sprite of the switch while sound effects are on
    std::string soundOffSpr;  // and while they are off
    SwitchFace soundFace;     // the switch's button face
    Button* musicBtn = nullptr;
    Image* musicImage = nullptr;
    Text* musicSettingTxt = nullptr;
    std::string musicOnSpr, musicOffSpr;
    SwitchFace musicFace;

    static constexpr const char* kSoundOnText = "Sound On";
    static constexpr const char* kSoundOffText = "Sound Off";
    static constexpr const char* kMusicOnText = "Music On";
    static constexpr const char* kMusicOffText = "Music Off";

    // Redraws the sound switch from the setting.
    void OnSoundChange();
    void OnMusicChange();

    void OnResume();
    void OnRestart();
    void OnHome();
    void OnSound();
    void OnMusic();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Resume, restart or home was pressed and the panel is sliding out: a second press waits
    // for the next pause, so a round is never restarted twice.
    bool leaving_ = false;
    Subscription soundChange_, musicChange_;
    std::vector<Subscription> buttons_;
};

}  // namespace dl
