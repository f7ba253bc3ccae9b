// doublane-bot: the game with the play bot on it (doublane --bot runs this program). It takes
// the game's own flags; see play_bot.h for what the bot does.
#include "app/asset_locator.h"
#include "app/game_app.h"
#include "play_bot/bot_add_on.h"

int main(int argc, char** argv) {
    dl::BotAddOn bot;
    return dl::GameApp::Main(
        argc, argv,
        dl::AssetLocator::ForThisProgram(DOUBLANE_ASSET_DIR, DOUBLANE_INSTALL_ASSET_DIR,
                                         DOUBLANE_INSTALL_PREFIX),
        &bot);
}
