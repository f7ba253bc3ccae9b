/*
 * Lets the player pick a start level and begin a round from it. Enabling the menu sets the locks
 * from the saved highest level, and a tap is checked against that same record before it moves the
 * selection mark and stores the level. Play then hides the menu, opens the game window and starts
 * the round on the grid.
 */
#include "advance_mode/popup_menu.h"

#include <string>

#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "platform/core/node.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

namespace {
void PlayOther() {
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        audio->PlaySound(AudioClipType::OTHER);
}
}  // namespace

void PopupMenu::OnCreate() {
    for (size_t i = 0; i < levelButtons.size(); ++i)
        if (levelButtons[i])
            buttons_.push_back(
                levelButtons[i]->onClick.Join([this, i] { SelectStartFrom(static_cast<int>(i)); }));
    if (playButton) buttons_.push_back(playButton->onClick.Join([this] { Play(); }));
}

void PopupMenu::OnStart() {
    SelectStartFrom(0);
}

void PopupMenu::OnEnable() {
    const int saved = DragAndMergeManager::dataSave.get().levelMax;
    if (tHint) tHint->text = kHintText;
    // Button 2 stands for level 15: a saved level of 12 keeps its lock on, and 15 takes it off.
    for (size_t i = 0; i < listLockObjs.size(); ++i)
        if (listLockObjs[i]) listLockObjs[i]->SetActive(saved < LevelOf(static_cast<int>(i)));
}

void PopupMenu::SelectStartFrom(int id) {
    PlayOther();
    const int level = LevelOf(id);
    const int saved = DragAndMergeManager::dataSave.get().levelMax;
    Log::Debug("lv la " + std::to_string(level) + "lvMax : " + std::to_string(saved));
    // Index -1 would give level 0, which a saved level of 0 or more passes, so it must stop before
    // the check below.
    if (id < 0) return;
    if (saved < level) {
        // Locked: nothing changes, and the menu says why.
        if (tHint)
            tHint->text =
                "Level " + std::to_string(level) + " is locked: reach it in a round to unlock it";
        return;
    }
    if (tHint) tHint->text = kHintText;
    // The whole list is walked so that the former mark goes off as the new one comes on.
    for (size_t i = 0; i < listButtonSelectedObjs.size(); ++i)
        if (listButtonSelectedObjs[i])
            listButtonSelectedObjs[i]->SetActive(static_cast<int>(i) == id);
    DragAndMergeManager::startFromLevel = level;
}

void PopupMenu::Play() {
    PlayOther();
    DragAndMergeManager::HidePopup(PopupName::POPUP_MENU);
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    if (GameplayControl* gc = grid) {
        gc->StartNewGame();
        gc->SetCellOrder(2);  // the grid comes back from behind the menu
    }
}

}  // namespace dl
