#pragma once
// Slides a panel's content in from the left and out again behind the panel's cover image, and fades
// the cover out.

#include <functional>

#include "platform/core/behaviour.h"

namespace dl {

class Image;
class Node;

// Sits on the panel's root, whose own image is the full-screen cover; the root's first child
// is the content. Hidden: content inactive, cover disabled. Shown: content active at world
// x = 0, cover enabled.
class UIAnimation : public Behaviour {
public:
    bool showAtStart = false;
    float outPos = -10;   // world x of the content while out of view
    float timeDelay = 0;  // real seconds between DoShow and the slide-in
    float timeAnimation = 0.65f;
    float timeFade = 1;

    Node* mainChild = nullptr;  // set at creation: the root's first child
    Image* coverImg = nullptr;  // set at creation: the image on the root

    void DoShow(std::function<void()> actionOnStart = {}, std::function<void()> actionOnDone = {});
    void DoHide(std::function<void()> actionOnHideDone = {});
    // Fades the cover from opaque white to transparent; moves and disables nothing.
    void DoFadeOut(std::function<void()> actionOnFadeDone = {});

protected:
    void OnCreate() override;
};

}  // namespace dl
