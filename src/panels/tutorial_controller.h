#pragma once
// The tutorial pager: a picture and a text per page, wrapping round in both directions.

#include <string>
#include <vector>

#include "feedback/screen_base.h"

namespace dl {

class Image;
class Text;

class TutorialController : public ScreenBase {
public:
    Image* content = nullptr;
    Text* contentTxt = nullptr;
    std::vector<std::string> sprs;   // page pictures
    std::vector<std::string> strgs;  // page texts, same order and length
    int cur = 0;

    // Moves dir pages (the previous and next buttons pass -1 and +1).
    void SwichTutor(int dir);

protected:
    void OnCreate() override;

private:
    void ShowPage();
};

}  // namespace dl
