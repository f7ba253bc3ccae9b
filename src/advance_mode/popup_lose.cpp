#include "advance_mode/popup_lose.h"

#include <string>

#include "ads/ads_control.h"
#include "advance_mode/advance_game_statistic.h"
#include "advance_mode/drag_and_merge_audio_manager.h"
#include "advance_mode/drag_and_merge_manager.h"
#include "advance_mode/gameplay_control.h"
#include "platform/services/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dl {

void PopupLose::OnCreate() {
    // Popups wait switched off; their buttons are joined once, at creation.
    if (playButton) play_ = playButton->onClick.Join([this] { Play(); });
    if (homeButton) home_ = homeButton->onClick.Join([this] { Home(); });
}

void PopupLose::OnEnable() {
    GameplayControl* gc = grid;
    if (!gc) return;
    gc->ClearLevel();
    if (DragAndMergeAudioManager* audio = DragAndMergeAudioManager::instance)
        audio->PlaySound(AudioClipType::DEATH);
    if (AdsControl* ads = AdsControl::_instance) ads->showAds();
    const int score = gc->Score();
    if (tScore) tScore->text = std::to_string(score);
    DataSaveModule& record = DragAndMergeManager::dataSave.get();
    if (record.bestScore < score) record.bestScore = score;
    if (record.levelMax < gc->levelMax()) record.levelMax = gc->levelMax();
    // One best counts for both games: the card shows the one the rest of the screens show.
    if (tBest) tBest->text = std::to_string(AdvanceGameStatistic::BestScore());
    DragAndMergeManager::SaveData();
}

void PopupLose::Play() {
    DragAndMergeManager::HidePopup(PopupName::POPUP_LOSE);
    DragAndMergeManager::OpenWindow(WindowName::WINDOW_GAME);
    if (GameplayControl* gc = grid) {
        gc->StartNewGame();
        gc->SetCellOrder(2);  // the grid comes back from behind the popup
    }
}

void PopupLose::Home() {
    Log::Debug("Go to menu");
    DragAndMergeManager::HidePopup(PopupName::POPUP_LOSE);
    DragAndMergeManager::ShowPopup(PopupName::POPUP_MENU);
}

void PopupLose::Mail() {
    Log::Debug("Mail");
}

void PopupLose::Rank() {
    Log::Debug("Rank ");
}

void PopupLose::Share() {
    Log::Debug("Share");
}

}  // namespace dl
