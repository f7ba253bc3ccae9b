#pragma once
// Screenshot sharing: captures the drawn screen to "shared img.png" in the cache folder and hands
// it to the share sheet.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace dl {

// The scene's share controls call Share(). The capture waits for the end of the frame, so the
// picture is the frame just drawn. A capture that fails shares nothing: handing on the file
// would share an older screenshot, or none at all.
class ShareManager : public Behaviour {
public:
    static constexpr const char* kFileName = "shared img.png";
    static constexpr const char* kSubject = "Subject goes here";
    static constexpr const char* kText = "Hello world!";

    void Share();

    // The cache folder joined with the file name; empty when there is no cache folder.
    static std::string SharedImagePath();
    // What the player is told once the share is done: where the picture went (the result names
    // the file or the app it went to), or why it did not go.
    static std::string ShareNotice(bool ok, const std::string& result);

private:
    Routine TakeScreenshotAndShare();
};

}  // namespace dl
