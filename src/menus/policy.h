#pragma once
// The privacy-policy consent screen of the first run: tick the check box, then confirm.

#include <string>

#include "feedback/screen_base.h"
#include "platform/core/event.h"
#include "platform/core/geometry.h"

namespace dl {

class Button;
class Image;
class Node;

// The consent is stored under "Policy"; once it is there the screen is deactivated at start and
// never shown again. Until the box is ticked the confirm button does nothing.
class Policy : public ScreenBase {
public:
    Node* checkBoxOk = nullptr;                        // the tick; ticked while it is active
    Image* okBackrground = nullptr;                    // the confirm button's face
    Button* agreeBtn = nullptr;                        // the check box
    Button* okBtn = nullptr;                           // confirm
    Button* readPolicy = nullptr;                      // the privacy-policy page
    std::string privacyUrl;                            // a setting of the build
    Color untickedColor = Color::Rgba(108, 111, 147);  // the face while unticked (grey)
    Color tickedColor = Color::White();
    Node* tickHint = nullptr;  // "tick the box" hint, shown when OK is pressed unticked

    // Deactivates the screen when the consent was given on an earlier run.
    void Init();
    bool ticked() const;

    void OnAgree();
    void OnOk();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // The confirm button looks usable (its face and its shine) only while the box is ticked.
    void DrawOk(bool tick);

    Subscription agree_, ok_, read_;
    bool confirmed_ = false;
};

}  // namespace dl
