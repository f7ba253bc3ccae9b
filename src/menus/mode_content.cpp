/*
 * Compares each slot's index with PlayMode::mode, so mode 1 activates contents[1] and deactivates
 * contents[0]; null slots are skipped.
 */
#include "menus/mode_content.h"

#include "main_mode/play_mode.h"
#include "platform/core/node.h"

namespace dl {

void ModeContent::Show() {
    for (size_t m = 0; m < contents.size(); ++m)
        if (contents[m]) contents[m]->SetActive(static_cast<int>(m) == PlayMode::mode);
}

}  // namespace dl
