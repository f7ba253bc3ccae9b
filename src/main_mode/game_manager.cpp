/*
 * The creation and destruction hooks add no behaviour of their own.
 */
#include "main_mode/game_manager.h"

namespace dl {

void GameManager::OnCreate() {}

void GameManager::OnDestroy() {}

}  // namespace dl
