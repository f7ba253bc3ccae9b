// Doublane: see app/game_app.h.
#include "app/asset_locator.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
    // The value Main returns becomes the process's exit code, 2 for bad flags.
    return dl::GameApp::Main(argc, argv, dl::FindAssetDir(DOUBLANE_ASSET_DIR));
}
