#pragma once
// The tutorial pager: a picture and a text per page, wrapping round in both directions, with a
// set of pages for each game, a dot per page and a Play button on the last one.

#include <array>
#include <string>
#include <vector>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace dl {

class Button;
class Image;
class Text;
class UIAnimation;

class TutorialController : public ScreenBase {
public:
    struct Pages {
        std::vector<std::string> sprs;   // page pictures
        std::vector<std::string> strgs;  // page texts, same order and length
    };

    Image* content = nullptr;
    Text* contentTxt = nullptr;
    std::vector<std::string> sprs;   // the pages shown now: pictures
    std::vector<std::string> strgs;  // and texts, same order and length
    int cur = 0;

    // The pages of each game, by PlayMode (0 the main mode, 1 the advance mode).
    std::array<Pages, 2> modePages;
    // One tab per game over the pages, and the image that shows which one is open.
    std::array<Button*, 2> modeTabs{};
    std::array<Image*, 2> modeTabFaces{};
    Color tabOnColor = Color::White();
    Color tabOffColor = Color::White();
    // One dot per page (as many as the longest set); the dot of the page shown is lit.
    std::vector<Image*> dots;
    Color dotOnColor = Color::White();
    Color dotOffColor = Color::White();
    float dotSpacing = 50;      // between the dots' centres
    Button* nextBtn = nullptr;  // hidden on the last page, where playBtn stands instead
    Button* playBtn = nullptr;

    // Moves dir pages (the previous and next buttons pass -1 and +1).
    void SwichTutor(int dir);
    // Shows the pages of that game; its first page when it was not the game shown.
    void ShowMode(int mode);
    int ShownMode() const { return shownMode_; }
    // Slides the pager in on the pages of the game in play. from: the panel it was opened from,
    // which Play closes too; startsRound: Play starts the round waiting behind the tap-to-play.
    void Open(UIAnimation* from = nullptr, bool startsRound = false);
    // The last page's button: closes the pager (and the panel it came from) and leads to play.
    void Play();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void ShowPage();

    int shownMode_ = -1;
    UIAnimation* openedFrom_ = nullptr;
    bool startsRound_ = false;
    std::vector<Subscription> buttons_;
};

}  // namespace dl
