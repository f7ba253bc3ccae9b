// doublane-bot: the game with the play bot on it (doublane --bot runs this program). It takes
// the game's own flags; see play_bot.h for what the bot does.
#include "app/asset_locator.h"
#include "app/game_app.h"
#include "app/scene_add_on.h"
#include "play_bot/play_bot.h"

namespace {

class BotAddOn : public dl::SceneAddOn {
public:
    void Attach(dl::Scene& scene, const dl::AppConfig& config) override {
        if (!config.bot) return;
        dl::PlayBot::Attach(scene, config).onFinished = [](bool ok) {
            dl::GameApp::RequestQuit(ok ? 0 : 1);
        };
    }
};

}  // namespace

int main(int argc, char** argv) {
    BotAddOn bot;
    return dl::GameApp::Main(
        argc, argv,
        dl::AssetLocator::ForThisProgram(DOUBLANE_ASSET_DIR, DOUBLANE_INSTALL_ASSET_DIR,
                                         DOUBLANE_INSTALL_PREFIX),
        &bot);
}
