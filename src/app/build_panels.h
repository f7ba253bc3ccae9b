#pragma once
// Builds the round's panels of the play screen: the revive offer, the game-over panel and the
// pause panel.

namespace dl {

class GameController;
class GameOverManager;
class Node;
class PauseManager;
class ReviveManager;
class Scene;
class ShareManager;
class UIAnimation;

// What the board and the other screens wire up.
struct RoundPanels {
    ReviveManager* revive = nullptr;
    GameOverManager* gameOver = nullptr;
    PauseManager* pause = nullptr;
    UIAnimation* reviveAnim = nullptr;  // GameController::reviveChange
    UIAnimation* gameOverAnim = nullptr;
    UIAnimation* pauseAnim = nullptr;  // GameController::pauseAnim
    Node* pauseCanvas = nullptr;       // the pause panel's own layer; resume sets it to 0
};

// Node paths a player (or the play bot) taps, under the canvas (the scene's "PanelCanvas"); each
// panel's first child "Content" is what slides in and out:
//   RevivePanel/Content/ReviveCoinsButton        pays the revive with coins
//   RevivePanel/Content/ReviveAdsButton          watches a video
//   RevivePanel/Content/CloseChanceButton        declines: the round ends
//   GameOverPanel/Content/RetryButton            a new round
//   GameOverPanel/Content/HomeButton             back home
//   GameOverPanel/Content/ShareButton            shares a screenshot
//   PauseLayer/PausePanel/Content/ResumeButton   (also RestartButton, HomeButton,
//                                                Sound/SoundButton)
//
// Builds into canvas, in drawing order: revive offer, game-over panel, pause panel (the pause
// panel on a nested canvas layer of its own, which resume puts back to order 0). Call it while
// the scene is being authored (it authors itself when called outside). Build the rating panel
// after it, so that it slides in over the game-over panel.
RoundPanels BuildRoundPanels(Scene& scene, Node& canvas);

// Joins the panels to the board (its revive and pause references), the rating panel the
// game-over panel offers, and the screenshot share of its share button. Any of them may be
// missing; what is missing stays unwired.
void WireRoundPanels(const RoundPanels& panels, GameController* board, UIAnimation* ratePanel,
                     ShareManager* share);

// The same for panels built earlier into panelCanvas by BuildRoundPanels: hands the game-over
// panel the rating panel it offers and the share of its share button. For the scene builder,
// which builds the rating screens after the round's panels.
void WireRatingIntoRoundPanels(Node& panelCanvas, UIAnimation* ratePanel, ShareManager* share);

}  // namespace dl
