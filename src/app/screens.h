#pragma once
// One builder per screen of the authored scene; BuildScene calls them top to bottom.

#include <optional>
#include <string>

#include "platform/services/audio_clip.h"

namespace dl {

class Node;
class Scene;
struct AppConfig;

// The nodes one screen's builder leaves for the next ones to build into or wire up.
struct SceneLayout {
    Node* playCanvas = nullptr;   // the play screen's canvas (sorting order kPlayCanvasOrder)
    Node* menuCanvas = nullptr;   // the home screens over it (kMenuCanvasOrder)
    Node* panelCanvas = nullptr;  // popups and panels above them (kPanelCanvasOrder)
    Node* introCanvas = nullptr;  // the splash over everything (kIntroCanvasOrder)

    // The play screen and its frame. The board's lanes go into `board`, right after
    // `boardBackground` (the frame's pieces are drawn in child order).
    Node* playScreen = nullptr;
    Node* board = nullptr;            // the board's own rect: 5 lanes wide, 7 rows high
    Node* boardBackground = nullptr;  // backdrop behind the lanes
    Node* topBar = nullptr;
    Node* bottomBar = nullptr;
    Node* warningGradient = nullptr;  // red full-lane warning, hidden
};

inline constexpr int kPlayCanvasOrder = 0;
inline constexpr int kMenuCanvasOrder = 5;
inline constexpr int kPanelCanvasOrder = 10;
inline constexpr int kFocusCanvasOrder = 1500;  // the keyboard's focus ring, over the ads
inline constexpr int kIntroCanvasOrder = 2000;  // above the ads' canvas too

// Board geometry as the board lays itself out: lane width in canvas units, seven rows.
inline constexpr int kLaneCount = 5;
inline constexpr int kRowCount = 7;
inline constexpr float kLaneWidth = 180;

void BuildAudioManager(Scene& scene, const AppConfig& config);
// A generated clip by name from the asset folder's sounds/ (Ogg Vorbis, or a .wav put there by
// hand); nothing when it is missing or unreadable (app/build_audio.cpp).
std::optional<AudioClip> LoadSoundClip(const AppConfig& config, const std::string& name);
void BuildPlayScreen(Scene& scene, const AppConfig& config, SceneLayout& layout);
void BuildBoard(Scene& scene, const AppConfig& config, SceneLayout& layout);
void BuildRoundPanels(Scene& scene, const AppConfig& config,
                      SceneLayout& layout);  // app/build_panels.cpp
// The advance screen over the play screen (app/build_advance.cpp); after the round panels, whose
// pause panel it shares.
void BuildAdvanceScreen(Scene& scene, const AppConfig& config, SceneLayout& layout);

}  // namespace dl
