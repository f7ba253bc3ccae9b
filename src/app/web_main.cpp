// Doublane in a web page: see app/game_app.h. The page preloads the assets into /assets and
// passes its arguments; the frames run from the page's own loop (runtime/web).
#include "app/game_app.h"

int main(int argc, char** argv) {
    return dl::GameApp::Main(argc, argv, "/assets");
}
