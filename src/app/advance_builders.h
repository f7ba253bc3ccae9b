#pragma once
// The pieces of the advance screen: its templates and its four popups.

#include <vector>

#include "advance_mode/drag_and_merge_manager.h"
#include "platform/core/prefab.h"

namespace dl {

class Node;

// World-space templates: one cell, one block (a 1 x 1 trigger), the connector line and the
// merge burst.
Prefab AdvanceCellPrefab();
Prefab AdvanceBlockPrefab();
Prefab AdvanceLinePrefab();
Prefab AdvanceMergeEffectPrefab();

// The popups, into the advance canvas, hidden; listed by name for the shell. Node paths under
// the canvas (each popup's card is its child "Content"):
//   Popups/PopupLose/Content/PlayButton, .../LevelsButton
//   Popups/PopupMenu/Content/Level5Button, Level10Button, Level15Button, PlayButton
//   Popups/PopupPause/Content/ContinueButton, ReplayButton, MenuButton
//   Popups/PopupContinue/Content/PlayOnButton, NoThanksButton
std::vector<PopupModule> BuildAdvancePopups(Node& canvas, Node& board);

}  // namespace dl
