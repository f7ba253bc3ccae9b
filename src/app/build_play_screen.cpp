// The play screen's frame: backdrop, the board's rect with its backdrop, top and bottom bars
// and the hidden full-lane warning, sized as the board sizes them once its lanes are laid out.
#include "app/authoring_kit.h"
#include "app/palette.h"
#include "app/scene_builder.h"
#include "app/screens.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dl {

namespace {

constexpr float kBarHeight = 192;
constexpr float kFrameMargin = 64;  // the backdrop and bars stand 32 beyond the lanes on each side

}  // namespace

void BuildPlayScreen(Scene&, const AppConfig&, SceneLayout& layout) {
    Node& screen = layout.playCanvas->AddChild("PlayScreen");
    screen.MakeRect({0, 0}).rect().Stretch();
    layout.playScreen = &screen;

    Node& backdrop = screen.AddChild("Backdrop");
    backdrop.MakeRect({0, 0}).rect().Stretch();
    Image& sky = backdrop.Add<Image>(Color::White(), "backgrounds/bg_play.svg");
    sky.raycastTarget = false;

    // The lanes are shifted up by half a block inside the board, and the bars sit above and
    // below the backdrop; the board is lowered by the same half block so the whole stands centred.
    const float block = kLaneWidth;
    const float highOffset = block / 2;
    const float laneHeight = block * kRowCount;
    const float width = block * kLaneCount + kFrameMargin;
    const float h = laneHeight + kFrameMargin;

    Node& board = kit::Box(screen, "Board", {block * kLaneCount, laneHeight}, {0, -highOffset});
    layout.board = &board;

    layout.boardBackground =
        &kit::Picture(board, "BoardBackground", "ui/board_frame.svg", {width, h}, {0, highOffset})
             .node();
    layout.warningGradient = &kit::Picture(board, "WarningGradient", "ui/warning_gradient.svg",
                                           {block * kLaneCount, kBarHeight},
                                           {0, h / 2 - kBarHeight / 2 - block - 32 + highOffset})
                                  .node();
    layout.warningGradient->SetActive(false);
    layout.topBar = &kit::Picture(board, "TopBar", "ui/bar_top.svg", {width, kBarHeight},
                                  {0, h / 2 + kBarHeight / 2 + highOffset})
                         .node();
    layout.bottomBar = &kit::Picture(board, "BottomBar", "ui/bar_bottom.svg", {width, kBarHeight},
                                     {0, -h / 2 - kBarHeight / 2 + highOffset})
                            .node();
}

}  // namespace dl
