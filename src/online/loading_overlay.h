#pragma once
// The one waiting and notice overlay, as the account screens use it. The overlay itself is a
// menu screen (menus/loading_manager.h), above this layer; app/ hands it to the Manager.

#include <string>

namespace dl {

class LoadingOverlay {
public:
    virtual ~LoadingOverlay() = default;
    // The message with a spinner and no way to close it.
    virtual void DoShowLoading(const std::string& message) = 0;
    // The message with a close button, which hides the overlay.
    virtual void DoShowNotice(const std::string& mess) = 0;
    virtual void DoHide() = 0;
    // True while the overlay is up (waiting or notice).
    virtual bool shown() const = 0;
};

}  // namespace dl
