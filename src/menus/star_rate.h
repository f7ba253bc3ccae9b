#pragma once
// One star of the rating panel: a click chooses that many stars.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace dl {

class Button;
class Image;

class StarRate : public Behaviour {
public:
    int index_ = 0;                // 1-based place in the row, set by the panel at start
    Button* btn = nullptr;         // found on the same node at creation
    Image* buttonImage = nullptr;  // the star picture that the panel paints; authored

protected:
    void OnCreate() override;

private:
    Subscription onClick_;
};

}  // namespace dl
