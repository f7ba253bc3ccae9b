#pragma once
// The power-up hint bar: slides in from the top with the armed power-up's icon and hint.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace dl {

class Image;
class Node;
class Text;

class TopGameController : public Behaviour {
public:
    static constexpr float kHiddenY = 200;

    Node* itemTutor = nullptr;  // the sliding bar
    Image* imgIcon = nullptr;
    Text* txtTutor = nullptr;
    std::vector<std::string> iconSpr;   // one icon per power-up
    std::vector<std::string> tutorTxt;  // one hint per power-up

    void DoShow(int type);
    void DoHide();

protected:
    void OnStart() override;
};

}  // namespace dl
