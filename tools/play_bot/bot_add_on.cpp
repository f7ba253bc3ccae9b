/*
 * Ties the bot's finish to the game's exit code.
 */
#include "play_bot/bot_add_on.h"

#include "app/game_app.h"
#include "play_bot/play_bot.h"

namespace dl {

void BotAddOn::Attach(Scene& scene, const AppConfig& config) {
    if (!config.bot) return;
    // When logged in, the bot calls this only after pending requests have gone quiet.
    PlayBot::Attach(scene, config).onFinished = [](bool ok) { GameApp::RequestQuit(ok ? 0 : 1); };
}

}  // namespace dl
