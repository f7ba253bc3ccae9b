#pragma once
// Builds the app shell's screens: the main menu, the mode selection, the call to action, the
// settings panel, the privacy consent and the intro splash.

#include "menus/build_settings.h"

namespace dl {

class IntroImg;
class MainMenuController;
class ModeSelectionController;
class Node;
class Policy;
class SettingController;
class UIAnimation;

// Node paths a player (or the play bot) taps; each screen's first child "Content" slides:
//   MenuCanvas/MainMenu/Content/PlayButton           log in (guest) or play (logged in)
//   MenuCanvas/MainMenu/Content/PlayAsGuestButton    to the mode selection
//   MenuCanvas/MainMenu/Content/LogOutButton         (in its place once logged in)
//   MenuCanvas/MainMenu/Content/UserBadge/ActiveButton, .../SettingsButton, .../LeaderboardButton
//   MenuCanvas/ModeSelection/Content/ClassicCard/ClassicButton, .../AdvanceCard/AdvanceButton,
//   MenuCanvas/ModeSelection/Content/BackButton
//   MenuCanvas/CallToAction                          holds 3 s, no buttons
//   MenuCanvas/SettingsPanel/Content/<Sound|Login|Share|Mail|Policy|Rate|Video|Tutorial>Button,
//   MenuCanvas/SettingsPanel/Content/CloseButton
//   PanelCanvas/PolicyPanel/Content/AgreeButton, .../OkButton, .../ReadPolicyButton
//   IntroCanvas/Intro                                the splash, gone after 4 s
MainMenuController& BuildMainMenu(Node& menuCanvas);
ModeSelectionController& BuildModeSelection(Node& menuCanvas);
UIAnimation& BuildCallToAction(Node& menuCanvas);
SettingController& BuildSettingsPanel(Node& menuCanvas, const BuildSettings& settings);
Policy& BuildPolicyPanel(Node& panelCanvas, const BuildSettings& settings);
IntroImg& BuildIntro(Node& introCanvas);

}  // namespace dl
