/*
 * Holds the advance mode's shared state and shows its windows and popups. Creation loads the saved
 * record, then indexes the listed windows and popups by name; popup calls depend on that index,
 * while opening a window walks the list itself. Loading and saving work on the class-wide record
 * and need no instance, whereas the window and popup calls do nothing without one.
 */
#include "advance_mode/drag_and_merge_manager.h"

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"

namespace dl {

void DragAndMergeManager::OnCreate() {
    Time::SetTargetFrameRate(60);
    LoadData();
    // The dictionaries hold copies, so a change to either list after this point does not reach
    // them.
    for (const WindowModule& w : listWindows)
        if (!windowsDict.emplace(w.name, w).second)
            Log::Error("advance mode: window " + std::to_string(static_cast<int>(w.name)) +
                       " is listed twice; the first entry stays");
    for (const PopupModule& p : listPopups)
        if (!popupsDict.emplace(p.name, p).second)
            Log::Error("advance mode: popup " + std::to_string(static_cast<int>(p.name)) +
                       " is listed twice; the first entry stays");
}

void DragAndMergeManager::LoadData() {
    const std::string text = KeyValueStore::Current().GetString(kDataKey, "");
    // No text means nothing has been saved yet, so the defaults are used without a warning.
    if (text.empty()) {
        dataSave = DataSaveModule{};
        return;
    }
    std::vector<std::string> unreadable;
    // A record with some bad members is still accepted: each is named in the log and the others
    // keep their saved values.
    if (std::optional<DataSaveModule> record = DataSaveModule::FromJson(text, &unreadable)) {
        for (const std::string& member : unreadable)
            Log::Warning("advance mode: \"" + member +
                         "\" of the saved record cannot be read; it starts at its default");
        dataSave = *record;
        return;
    }
    // The text stays in the store until the next save overwrites it with a sound record.
    Log::Warning("advance mode: the saved record under \"Data\" cannot be read; starting anew");
    dataSave = DataSaveModule{};
}

void DragAndMergeManager::SaveData() {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetString(kDataKey, dataSave.get().ToJson());
    // A failed flush is only logged; dataSave keeps its values, so a later save can try again.
    if (!store.Flush()) Log::Warning("advance mode: the saved record could not be written to disk");
}

void DragAndMergeManager::OpenWindow(WindowName name) {
    if (!instance) return;
    // One pass shows the named window and hides the others, so a name that is not listed leaves
    // every listed window hidden.
    for (const WindowModule& w : instance->listWindows)
        if (w.obj) w.obj->SetActive(w.name == name);
}

void DragAndMergeManager::SetPopup(PopupName name, bool shown) {
    if (!instance) return;
    auto it = instance->popupsDict.find(name);
    // A popup listed with a null object is reported just like one that is not listed.
    if (it == instance->popupsDict.end() || !it->second.obj) {
        Log::Error("advance mode: no popup " + std::to_string(static_cast<int>(name)) +
                   " in the scene");
        return;
    }
    it->second.obj->SetActive(shown);
}

void DragAndMergeManager::ShowPopup(PopupName name) {
    SetPopup(name, true);
}

void DragAndMergeManager::HidePopup(PopupName name) {
    SetPopup(name, false);
}

bool DragAndMergeManager::IsPopupShown(PopupName name) {
    if (!instance) return false;
    auto it = instance->popupsDict.find(name);
    return it != instance->popupsDict.end() && it->second.obj && it->second.obj->activeSelf();
}

}  // namespace dl
