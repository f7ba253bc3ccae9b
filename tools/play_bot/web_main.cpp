// Doublane in a web page: the game, with the play bot on call (the page passes --bot for
// ?bot=1; without it the bot is never attached). The page preloads the assets into /assets and
// passes its arguments; the frames run from the page's own loop (the browser's runtime). When
// the game ends, what it saved goes to IndexedDB and the page learns the exit code.
#include <emscripten.h>

#include "app/game_app.h"
#include "play_bot/bot_add_on.h"

int main(int argc, char** argv) {
    dl::BotAddOn bot;
    const int code = dl::GameApp::Main(argc, argv, "/assets", &bot);
    EM_ASM(
        {
            if (Module.doublaneSave) Module.doublaneSave();
            if (Module.doublaneExited) Module.doublaneExited($0);
        },
        code);
    return code;
}
