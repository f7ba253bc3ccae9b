#pragma once
// The one overlay that shows a waiting message with a spinner, or a notice with a close button.

#include <string>

#include "online/loading_overlay.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/single_instance.h"

namespace dl {

class Button;
class Node;
class Text;

// Shown by placing its node at the world origin, hidden by moving it far out of view; the node
// stays active. A newer call replaces the text and the mode.
class LoadingManager : public Behaviour,
                       public SingleInstance<LoadingManager>,
                       public LoadingOverlay {
public:
    static constexpr float kHiddenAt = 100;

    Button* closeBtn = nullptr;
    Text* text = nullptr;
    Node* loadingPanel = nullptr;  // the spinner

    void DoShowLoading(const std::string& message) override;
    void DoShowNotice(const std::string& mess) override;
    void DoHide() override;

    bool shown() const override;
    bool closable() const;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Show(const std::string& message, bool notice);
    Subscription onClose_;
    Subscription onKey_;
    // Enter or Escape closes a notice after the frame's keys are handed out, so the form under
    // it does not take the same key as its own.
    bool closeByKey_ = false;
};

}  // namespace dl
