#include "app/scene_builder.h"

#include "app/build_ads.h"
#include "app/build_menus_rating.h"
#include "app/build_online.h"
#include "app/build_panels.h"
#include "app/screens.h"
#include "main_mode/play_mode.h"
#include "menus/build_settings.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dl {

void BuildScene(Scene& scene, const AppConfig& config) {
    SceneLayout layout;
    PlayMode::mode = config.mode;
    scene.BeginAuthoring();
    BuildAudioManager(scene, config);

    layout.playCanvas = &scene.CreateCanvas("PlayCanvas", kPlayCanvasOrder);
    layout.panelCanvas = &scene.CreateCanvas("PanelCanvas", kPanelCanvasOrder);

    BuildPlayScreen(scene, config, layout);
    // The main board (lanes, blocks, bar contents) is built into layout.board here.
    BuildBoard(scene, config, layout);
    BuildRoundPanels(scene, config, layout);
    BuildAdvanceScreen(scene, config, layout);
    // The rating screens slide in over the game-over panel, so they come after it.
    const RatingScreens rating = BuildRatingScreens(scene, *layout.panelCanvas, config.links);
    WireRatingIntoRoundPanels(*layout.panelCanvas, rating.ratePanel, rating.share);
    BuildWelcomePanel(scene, config, layout);
    // The account screens and the loading overlay come above the menus and the round's panels.
    BuildOnlineScreens(scene, config);
    // House ads are drawn over everything.
    BuildAds(scene, config.ads, config.links);
    scene.EndAuthoring();
}

}  // namespace dl
