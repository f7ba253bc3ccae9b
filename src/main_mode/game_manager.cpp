#include "main_mode/game_manager.h"

namespace dl {

void GameManager::OnCreate() {
    instance = this;
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::ResetStatics() {
    instance = nullptr;
    actionOnResartGame.Clear();
    actionOnGoHome.Clear();
    actionOnPrePlay.Clear();
    actionOnReviveChance.Clear();
    actionOnGameOver.Clear();
}

}  // namespace dl
