// Doublane: see app/game_app.h.
#include "app/game_app.h"

int main(int argc, char** argv) {
    return dl::GameApp::Main(argc, argv, DOUBLANE_ASSET_DIR);
}
