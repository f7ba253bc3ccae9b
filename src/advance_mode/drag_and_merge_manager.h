#pragma once
// The advance mode's shell: its game state, hearts, chosen start level and saved record, and
// its windows and popups shown by name.

#include <map>
#include <vector>

#include "advance_mode/data_save_module.h"
#include "advance_mode/game_state.h"
#include "platform/core/behaviour.h"
#include "platform/core/class_wide.h"
#include "platform/core/single_instance.h"

namespace dl {

class DragAndMergeAudioManager;
class Node;

struct WindowModule {
    WindowName name = WindowName::WINDOW_MENU;
    Node* obj = nullptr;
};

struct PopupModule {
    PopupName name = PopupName::POPUP_PAUSE;
    Node* obj = nullptr;
    Node* board = nullptr;
};

class DragAndMergeManager : public Behaviour, public SingleInstance<DragAndMergeManager> {
public:
    // The key of the saved record in the local store.
    static constexpr const char* kDataKey = "Data";

    static inline ClassWide<GameState> state{GameState::MENU};
    static inline ClassWide<int> heart{0};
    static inline ClassWide<int> startFromLevel{0};
    static inline ClassWide<DataSaveModule> dataSave{DataSaveModule{}};

    std::vector<WindowModule> listWindows;
    std::vector<PopupModule> listPopups;
    DragAndMergeAudioManager* audioManager = nullptr;
    std::map<WindowName, WindowModule> windowsDict;
    std::map<PopupName, PopupModule> popupsDict;

    // Reads "Data"; text that is not the record gives a new record and a warning.
    static void LoadData();
    // Writes "Data" and flushes the store at once.
    static void SaveData();
    static void OpenWindow(WindowName name);
    static void ShowPopup(PopupName name);
    static void HidePopup(PopupName name);
    // Whether the popup's object is up (false when the scene does not list it).
    static bool IsPopupShown(PopupName name);

protected:
    void OnCreate() override;

private:
    static void SetPopup(PopupName name, bool shown);
};

}  // namespace dl
